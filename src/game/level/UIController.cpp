/*
 * Keeps the level clock and drives the HUD around it: the timer label, the result and death
 * screens, the stars, the ad offers and the switch between touch and gamepad controls. StartGame
 * lets the clock run, Update advances it and a slower sequence redraws the label until LevelEnd or
 * FreeRunEnd sets stop. A delivery run instead counts the same time field down in its own
 * sequence. Other level code reaches this object through Instance.
 */
#include "game/level/UIController.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "framework/DamageHandler.h"
#include "framework/TouchControls.h"
#include "game/core/TimeText.h"
#include "game/level/GameManager.h"
#include "game/services/AdManager.h"
#include "platform/PublisherSdk.h"

#include <array>

namespace game {

namespace {
// The zeros give the minimum digits, so 1 minute 5 seconds reads "01 : 05". Only the run format
// has a third placeholder.
constexpr const char* kStartFormat = "{0:00} : {1:00} ";
constexpr const char* kRunFormat = "{0:00} : {1:00} : {2:000}";
constexpr const char* kResultFormat = "{0:00} : {1:00}";
// Scenes past this build index never offer the rewarded skip.
constexpr int kLastSkippableScene = 10;

// Unset handles are skipped, so a scene may leave out windows and buttons it does not have.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(shown);
    }
}
} // namespace

engine::Handle<UIController> UIController::Instance;

void UIController::Reflect(engine::reflect::TypeBuilder<UIController>& type) {
    type.Field("playerTimer", &UIController::playerTimer)
        .Field("endTime", &UIController::endTime)
        .Field("stars", &UIController::stars)
        .Field("starsCount", &UIController::starsCount)
        .Field("stop", &UIController::stop)
        .Field("time", &UIController::time)
        .Field("minutes", &UIController::minutes)
        .Field("seconds", &UIController::seconds)
        .Field("fraction", &UIController::fraction)
        .Field("endGameWindow", &UIController::endGameWindow)
        .Field("controlWindow", &UIController::controlWindow)
        .Field("nextButton", &UIController::nextButton)
        .Field("crosshair", &UIController::crosshair)
        .Field("skipLevelAd", &UIController::skipLevelAd)
        .Field("getExtraStarAd", &UIController::getExtraStarAd)
        .Field("deadScreen", &UIController::deadScreen)
        .Field("timersText", &UIController::timersText)
        .Field("freeRunStraff", &UIController::freeRunStraff)
        .Field("gamepadControls", &UIController::gamepadControls)
        .Field("gamepadSupport", &UIController::gamepadSupport)
        .Field("freerun", &UIController::freerun)
        .Field("lastLevel", &UIController::lastLevel)
        .Field("delStop", &UIController::delStop);
}

void UIController::Awake() {
    // A controller that awakes later replaces this one; PauseOnBackKey finds the result and death
    // screens through it.
    Instance = this;
    // The label is rewritten ten times a second; keep its buffer.
    m_LabelText.reserve(32);
}

void UIController::Start() {
    SetLabel(kStartFormat, false);
}

void UIController::Update() {
    if (stop) {
        return;
    }
    time += engine::Time::GetDeltaTime();
    RecomputeParts();
}

// The three parts are derived from time and are what the labels show, so code that changes time
// has to call this before drawing.
void UIController::RecomputeParts() {
    const TimeParts parts = SplitTime(time);
    minutes = parts.minutes;
    seconds = parts.seconds;
    fraction = parts.fraction;
}

// Pass withFraction as true for a format that uses {2} and false for the two-part ones, because
// the flag decides whether two or three values are handed over.
void UIController::SetLabel(const char* format, bool withFraction) {
    engine::ui::Text* label = playerTimer.Get();
    if (label == nullptr) {
        return;
    }
    const std::array<float, 3> values{minutes, seconds, fraction};
    FormatTimeInto(m_LabelText, format,
                   std::span<const float>(values.data(), withFraction ? 3u : 2u));
    label->SetText(m_LabelText);
}

void UIController::StartGame() {
    // Has to be cleared first: RefreshLabel tests it straight away and would end without drawing
    // anything.
    stop = false;
    StartSequence(RefreshLabel());
}

// Only the text is paced here; the clock itself advances every frame in Update. The loop ends by
// itself at the first wake after stop is set.
engine::Sequence UIController::RefreshLabel() {
    while (!stop) {
        SetLabel(kRunFormat, true);
        co_await engine::WaitSeconds{0.1f};
    }
}

// Needs stop to be true while it runs, as Update would otherwise add frame time to the field being
// counted down.
void UIController::DeliveryStart(float timeDel) {
    time = timeDel;
    delStop = true;
    StartSequence(DeliveryCountdown());
}

engine::Sequence UIController::DeliveryCountdown() {
    // Here true means that the countdown is running. Starting from 3, the label shows 2, 1 and 0
    // after one, two and three seconds, and the player dies at 0.
    while (delStop) {
        co_await engine::WaitSeconds{1.0f};
        time -= 1.0f;
        RecomputeParts();
        SetLabel(kStartFormat, false);
        if (time <= 0.0f) {
            // The tagged object may be a child of the player's hierarchy, so the handler is
            // searched from the root. The countdown ends even if no player or handler is found.
            if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
                if (auto* damage = player->GetTransform()
                                       ->GetRoot()
                                       ->GetGameObject()
                                       ->GetComponentInChildren<framework::DamageHandler>()) {
                    damage->Die();
                }
            }
            delStop = false;
        }
    }
}

void UIController::FreeRunMode() {
    if (engine::ui::Text* label = playerTimer.Get()) {
        label->SetEnabled(false);
    }
    if (engine::ui::Text* label = endTime.Get()) {
        label->SetEnabled(false);
    }
    freerun = true;
}

void UIController::TurnOnOffCrosshair() {
    if (engine::GameObject* o = crosshair.Get()) {
        o->SetActive(!o->ActiveSelf());
    }
}

// Colours the first count images and leaves the rest as they are; a count above the number of
// images is cut to that number.
void UIController::TintStars(int count) {
    for (int i = 0; i < count && i < static_cast<int>(stars.size()); ++i) {
        if (engine::ui::Image* star = stars[static_cast<size_t>(i)].Get()) {
            star->SetColor(kEarnedStar);
        }
    }
}

void UIController::LevelEnd() {
    engine::Debug::Log("LEVEL END");
    if (lastLevel) {
        SetShown(nextButton, false);
    }
    // Freezes the clock, so the time written below is the final one.
    stop = true;
    if (engine::ui::Text* label = endTime.Get()) {
        const std::array<float, 2> values{minutes, seconds};
        label->SetText(FormatTime(kResultFormat, values));
    }
    SetShown(controlWindow, false);
    SetShown(endGameWindow, true);
    if (freerun) {
        // A free run hides the next button whatever the star count, and still goes through the
        // star handling below.
        SetShown(nextButton, false);
    }
    // Three stars tint the whole row. One star also hides the next button, so the player cannot
    // move on without a better result. Other values, such as 0, leave here and get no extra-star
    // offer.
    switch (starsCount) {
    case 3:
        TintStars(static_cast<int>(stars.size()));
        break;
    case 2:
        TintStars(2);
        break;
    case 1:
        TintStars(1);
        SetShown(nextButton, false);
        break;
    default:
        return;
    }
    // Offered at one or two stars, and only where an AdManager exists to serve the reward.
    if (starsCount < 3 && AdManager::instance.Get() != nullptr) {
        SetShown(getExtraStarAd, true);
    }
}

// The free-run counterpart of LevelEnd: it swaps the timer texts for the free-run objects, and
// neither writes a result time nor tints stars.
void UIController::FreeRunEnd() {
    for (const auto& object : timersText) {
        SetShown(object, false);
    }
    for (const auto& object : freeRunStraff) {
        SetShown(object, true);
    }
    stop = true;
    SetShown(controlWindow, false);
    SetShown(endGameWindow, true);
    // A free run leads to its timed run, never to the next level.
    SetShown(nextButton, false);
}

// Reverses the window swap made at the end of a level but leaves stop as it is, so the clock does
// not resume from this call.
void UIController::ShowUI() {
    SetShown(controlWindow, true);
    SetShown(endGameWindow, false);
}

void UIController::ShowAdButton() {
    const AdManager* ads = AdManager::instance.Get();
    // Scene 10 still qualifies and scene 11 does not, and the restart count must be at least 2.
    if (engine::SceneManager::GetActiveScene().GetBuildIndex() <= kLastSkippableScene &&
        platform::PublisherSdk::Instance().AdsEnabled() && ads != nullptr &&
        ads->restartCount > 1) {
        SetShown(skipLevelAd, true);
    }
}

void UIController::PressShowReward() {
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->ShowRewardDie();
    }
}

void UIController::ShowRewardExtraStar() {
    if (!platform::PublisherSdk::Instance().AdsEnabled()) {
        return;
    }
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->ShowReward(this);
    }
}

void UIController::GetRewardStar() {
    SetShown(getExtraStarAd, false);
    // Tinting begins again at the first star, so the new total is passed: two earned stars become
    // 3 and one becomes 2.
    if (starsCount == 2) {
        TintStars(3);
    } else if (starsCount == 1) {
        TintStars(2);
    }
    // LevelEnd hides the next button at one star; the extra star brings it back, except on the
    // last level.
    if (!lastLevel) {
        SetShown(nextButton, true);
    }
    if (GameManager* manager = GameManager::instance.Get()) {
        manager->GiveExtraStar();
    }
}

void UIController::ChangeGamepadSettings() {
    // These are the objects to hide while a gamepad is in use; ResetSettings shows them again.
    for (const auto& object : gamepadControls) {
        SetShown(object, false);
    }
    if (auto* touch = GetComponent<framework::TouchInterface>()) {
        touch->SetEnabled(false);
    }
    // The scheme panel asks twice for one choice (directly and when the
    // stored scheme is applied); a second layout would draw over the first.
    if (!gamepadSupport.empty() && m_GamepadLayout.Get() == nullptr) {
        m_GamepadLayout = engine::SceneLoader::InstantiateTemplate(gamepadSupport);
    }
}

// Shows the hidden controls again and re-enables the touch interface that ChangeGamepadSettings
// switched off.
void UIController::ResetSettings() {
    for (const auto& object : gamepadControls) {
        SetShown(object, true);
    }
    if (auto* touch = GetComponent<framework::TouchInterface>()) {
        touch->SetEnabled(true);
    }
}

} // namespace game
