/*
 * Runs one level attempt from mode choice to stored result. Awake publishes the instance and, in a
 * network room, hands over to another component; Start reads the stored best and may set up a free
 * run. GameStart then begins either the upward clock in FixedUpdate or the delivery countdown,
 * both of which change time and derive minutes, seconds and fraction from it. For a timed run,
 * GameEnd judges those parts against the limits and the best read in Start, writes PlayerPrefs and
 * sets the HUD's star count before calling LevelEnd.
 */
#include "game/level/GameManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "framework/GlobalPause.h"
#include "game/core/TimeText.h"
#include "game/level/GameMode.h"
#include "game/level/RespawnVolumes.h"
#include "game/level/UIController.h"
#include "game/services/AdManager.h"
#include "platform/GameService.h"

#include <cmath>
#include <cstdint>

namespace game {

using engine::PlayerPrefs::GetFloat;
using engine::PlayerPrefs::HasKey;
using engine::PlayerPrefs::SetFloat;
using engine::PlayerPrefs::SetInt;
using engine::PlayerPrefs::SetString;

engine::Handle<GameManager> GameManager::instance;

void GameManager::Reflect(engine::reflect::TypeBuilder<GameManager>& type) {
    type.Field("levelName", &GameManager::levelName)
        .Field("leveltime", &GameManager::leveltime)
        .Field("leveltimes", &GameManager::leveltimes)
        .Field("levelMinute", &GameManager::levelMinute)
        .Field("levelSecond", &GameManager::levelSecond)
        .Field("stop", &GameManager::stop)
        .Field("delivery", &GameManager::delivery)
        .Field("delStop", &GameManager::delStop)
        .Field("tutorial", &GameManager::tutorial)
        .Field("minutes", &GameManager::minutes)
        .Field("seconds", &GameManager::seconds)
        .Field("time", &GameManager::time)
        .Field("finalSeconds", &GameManager::finalSeconds)
        .Field("finalMinutes", &GameManager::finalMinutes)
        .Field("fraction", &GameManager::fraction)
        .Field("achievID", &GameManager::achievID)
        .Field("leaderID", &GameManager::leaderID)
        .Field("freeRunMode", &GameManager::freeRunMode)
        .Field("triggers", &GameManager::triggers)
        .Field("killzone", &GameManager::killzone)
        .Field("spawnPosition", &GameManager::spawnPosition)
        .Field("player", &GameManager::player)
        .Field("playerUI", &GameManager::playerUI)
        .Field("starNumber", &GameManager::starNumber);
}

void GameManager::Awake() {
    // Published before the mode check, so other components can reach the manager in a network room
    // too.
    instance = this;
    if (!IsNetworkMode()) {
        return;
    }
    if (engine::GameObject* single = player.Get()) {
        single->SetActive(false);
    }
    if (engine::GameObject* ui = playerUI.Get()) {
        engine::Object::Destroy(ui);
    }
    if (engine::GameObject* group = triggers.Get()) {
        group->SetActive(true);
        for (const auto& zone : killzone) {
            if (KillZone* z = zone.Get()) {
                z->isFreeRun = true;
            }
        }
    }
    // The in-room game manager lives in the multiplayer module; it is found
    // by its content name so this module does not depend on it.
    for (const auto& component : GetGameObject()->Components()) {
        if (std::string_view(component->GetTypeName()) == "NetworkGameManager") {
            component->SetEnabled(true);
        }
    }
    SetEnabled(false);
}

void GameManager::Start() {
    // The best is read once here, so GameEnd compares with what was stored when the level started.
    finalSeconds = GetFloat(leveltimes);
    finalMinutes = GetFloat(leveltime);
    // Until a free run of this level has been finished, which writes this key in GameEnd, the
    // stored mode is overwritten and the level starts as a free run. The write comes before
    // CurrentMode reads the mode back.
    if (!HasKey("Ch" + levelName)) {
        SetString(kModeKey, kModeFreeRun);
    }
    if (CurrentMode() == kModeFreeRun) {
        SetUpFreeRun();
    }
}

void GameManager::SetUpFreeRun() {
    if (engine::GameObject* group = triggers.Get()) {
        group->SetActive(true);
    }
    for (const auto& zone : killzone) {
        if (KillZone* z = zone.Get()) {
            z->isFreeRun = true;
        }
    }
    if (UIController* hud = UIController::Instance.Get()) {
        hud->FreeRunMode();
    }
    // Makes GameEnd take its free-run branch, which stores no stars or time.
    freeRunMode = true;
}

void GameManager::FixedUpdate() {
    if (stop) {
        return;
    }
    time += engine::Time::GetDeltaTime();
    RecomputeParts();
}

// Keeps the three parts in step with time; call it after each change to time.
void GameManager::RecomputeParts() {
    const TimeParts parts = SplitTime(time);
    minutes = parts.minutes;
    seconds = parts.seconds;
    fraction = parts.fraction;
}

void GameManager::GameStart() {
    if (delivery) {
        // Set before the clock starts, because the sequence's loop tests it. stop is left as it
        // is, so at its default of true FixedUpdate adds nothing to the countdown.
        delStop = true;
        if (UIController* hud = UIController::Instance.Get()) {
            hud->DeliveryStart(time);
        }
        // Our own count of the time left, so the finish records it.
        StartSequence(DeliveryClock());
        return;
    }
    stop = false;
    if (UIController* hud = UIController::Instance.Get()) {
        hud->StartGame();
    }
}

engine::Sequence GameManager::DeliveryClock() {
    // Tested before each wait, so clearing delStop during a wait still takes off that second. A
    // preset of 90 gives 89 after the first wait.
    while (delStop && time > 0.0f) {
        co_await engine::WaitSeconds{1.0f};
        time -= 1.0f;
        RecomputeParts();
    }
}

int GameManager::EvaluateStars(float runMinutes, float runSeconds) const {
    const auto limit = [](const std::vector<float>& list, size_t i) {
        // A limit missing from the list counts as 0.
        return i < list.size() ? list[i] : 0.0f;
    };
    for (size_t i = 0; i < 2; ++i) {
        const float m = limit(levelMinute, i);
        const float s = limit(levelSecond, i);
        // Fewer minutes pass whatever the seconds; equal minutes need the seconds within the
        // limit. With limits 1:30 and 2:00, a run of 1:45 fails the first and passes the second
        // through its lower minute, giving 3 - 1 = 2 stars.
        if (runMinutes < m || (runMinutes <= m && runSeconds <= s)) {
            return 3 - static_cast<int>(i);
        }
    }
    return 1;
}

bool GameManager::ReplacesBest(float runMinutes, float runSeconds, float bestMinutes,
                               float bestSeconds) {
    // Together the clauses compare minutes first. Against a best of 2:10, 1:50 passes by the first
    // clause and 1:05 by the second, while 2:15 and 3:05 fail both. An equal time counts as a
    // replacement.
    return (runMinutes < bestMinutes && runSeconds > bestSeconds) ||
           (runMinutes <= bestMinutes && runSeconds <= bestSeconds);
}

void GameManager::GameEnd() {
    framework::GlobalPause::Set(true);
    engine::Debug::LogFormat("{} {}", minutes, seconds);
    UIController* hud = UIController::Instance.Get();
    if (freeRunMode) {
        if (AdManager* ads = AdManager::instance.Get()) {
            ads->showTrain();
        }
        engine::Debug::Log("IT'S TUTORIAL");
        SetInt("Ch" + levelName, 1);
        if (hud != nullptr) {
            hud->FreeRunEnd();
        }
        return;
    }
    engine::Debug::Log("I GO HERE");
    SetInt(levelName, 1);
    if (tutorial) {
        if (hud != nullptr) {
            hud->starsCount = 3;
        }
    } else {
        starNumber = EvaluateStars(minutes, seconds);
        if (hud != nullptr) {
            hud->starsCount = starNumber;
        }
        // With neither key stored, the run is saved without a comparison.
        if ((!HasKey(leveltime) && !HasKey(leveltimes)) ||
            ReplacesBest(minutes, seconds, finalMinutes, finalSeconds)) {
            SetFloat(leveltime, minutes);
            SetFloat(leveltimes, seconds);
        }
    }
    if (hud != nullptr) {
        hud->LevelEnd();
    }
}

void GameManager::GameEndReward() {
    SetInt(levelName, 1);
    UIController* hud = UIController::Instance.Get();
    if (hud != nullptr) {
        hud->starsCount = 3;
    }
    // Written without asking ReplacesBest, so it overwrites any stored best time.
    SetFloat(leveltime, 0.0f);
    SetFloat(leveltimes, 1.0f);
    if (hud != nullptr) {
        hud->LevelEnd();
    }
}

void GameManager::GiveExtraStar() {
    const auto at = [](const std::vector<float>& list, size_t i) {
        return i < list.size() ? list[i] : 0.0f;
    };
    // Uses the stars GameEnd gave: 2 stores the [2] values, 1 stores the whole minutes of the
    // two-star limit, so a limit of 2:30 is stored as 2:00. Other counts change nothing.
    if (starNumber == 2) {
        SetFloat(leveltime, at(levelMinute, 2));
        SetFloat(leveltimes, at(levelSecond, 2));
    } else if (starNumber == 1) {
        SetFloat(leveltime, at(levelMinute, 1));
        SetFloat(leveltimes, 0.0f);
    }
}

void GameManager::GetAcvhiev() {
    platform::GameService& service = platform::GameService::Instance();
    if (service.IsSignedIn()) {
        service.ReportProgress(achievID, 100.0);
    }
}

void GameManager::SendResultToLeaderBoard() {
    platform::GameService& service = platform::GameService::Instance();
    // Milliseconds, cut rather than rounded: 83.4567 seconds are reported as 83456.
    const double score = std::trunc(static_cast<double>(time) * 1000.0);
    // A clock that is not a finite number has no score to report.
    if (!service.IsSignedIn() || !std::isfinite(score)) {
        return;
    }
    service.ReportScore(leaderID, static_cast<int64_t>(score));
}

} // namespace game
