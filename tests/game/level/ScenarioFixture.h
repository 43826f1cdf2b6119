/*
 * Plays a named content scene for a given number of frames and reports what came of it. Run parses
 * a timeline, feeds it to the input system through a scripted device, loads the scene and ticks it
 * at kFrame. During the ticks it collects the parkour moves it sees; after the last one it reads
 * the HUD, player, flag and sounds into a Play. The engine objects last for one Run, while the
 * store belongs to the fixture, so a second Run in the same test starts with the progress the
 * first one saved.
 */
#pragma once

#include "LevelFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/scene/Scene.h"
#include "framework/GlobalPause.h"
#include "game/parkour/ParkourTypes.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace level_test {

// A level scene from content played headless with an input timeline, as the
// runner plays it; the store carries over from one play to the next.
class ScenarioFixture : public ::testing::Test {
protected:
    // The store member is declared last but is initialised before this body runs, so the pointer
    // is valid here. The fixed seed makes random draws repeat from one test to the next.
    ScenarioFixture() {
        engine::PlayerPrefs::Use(store.get());
        engine::Random::InitState(1);
    }
    // Pause, the active scene and the chosen store are all global, so they would leak into the
    // next test. This body runs before the members are destroyed, so PlayerPrefs lets go of the
    // store while it still exists.
    ~ScenarioFixture() override {
        framework::GlobalPause::Set(false);
        engine::SceneManager::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }

    // What a player would see at the end of a play, and the parkour moves
    // seen on some frame of it.
    struct Play {
        std::string mode;
        bool endWindow = false;
        bool deathScreen = false;
        int redStars = 0;
        std::string timerText;
        Vector3 playerPosition;
        // The move flags latch: true on one frame means true for the rest of the play, even if the
        // move is long over at the end.
        bool wallRan = false;
        bool ledgeGrabbed = false;
        bool slid = false;
        bool dashed = false;
        bool wallJumped = false;
        bool wallHung = false;
        bool flagSank = false; // the finish flag went down on the way in
        int sounds = 0;        // the level's sound volumes ("Sound", "Sound2", ...)
        int soundsPlayed = 0;  // of them, those whose clip played
    };

    // Plays the scene for frames; afterFrames (optional) looks at the scene
    // before it is torn down.
    Play Run(const char* scene, int buildIndex, const char* timelineFile, int frames,
             const std::function<void(Play&)>& afterFrames = nullptr) {
        // The path starts from the source directory, so the working directory of the test run does
        // not matter.
        std::ifstream in(std::string(PARKOUR_SOURCE_DIR) + "/tests/game/level/timelines/" +
                         timelineFile);
        std::stringstream text;
        text << in.rdbuf();
        engine::InputTimeline timeline;
        std::string error;
        // EXPECT rather than ASSERT, here and below, because ASSERT can only leave a function that
        // returns void. A failure is recorded and the run goes on, so later code has to cope with
        // null.
        EXPECT_TRUE(engine::InputTimeline::Parse(text.str(), timelineFile, timeline, error))
            << error;
        Play play;
        engine::Runtime runtime;
        engine::PhysicsWorld physics;
        engine::InputSystem input;
        framework::Scheduler scheduler;
        engine::ScriptedInputDevice scripted(timeline);
        input.AddSource(&scripted);
        app::RegisterAllTypes();
        game::RegisterParkourTypes();
        engine::SceneManager::LoadBuildList();
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().GetBuildIndex(), buildIndex);
        // A scene without a tagged player leaves both component pointers null, which fails the
        // expectations below and skips the per-frame checks.
        GameObject* player = GameObject::FindWithTag("Player");
        const game::ac_FPParkour* parkour =
            player != nullptr ? player->GetComponent<game::ac_FPParkour>() : nullptr;
        const game::ac_FPParkourEventHandler* hub =
            player != nullptr ? player->GetComponent<game::ac_FPParkourEventHandler>() : nullptr;
        EXPECT_NE(parkour, nullptr);
        EXPECT_NE(hub, nullptr);
        // Scenes keep the flag in one of two places. Having none is allowed and leaves flagSank
        // false.
        const GameObject* flag = GameObject::Find("/Flag");
        if (flag == nullptr) {
            flag = GameObject::Find("/FlagVolume/Flag");
        }
        // Taken before the first tick, so that sinking is measured from where the flag was placed.
        const float flagStart = flag != nullptr ? flag->GetTransform()->GetPosition().y : 0.0f;
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(kFrame);
            if (parkour != nullptr && hub != nullptr) {
                play.wallRan = play.wallRan || parkour->IsWallRunning();
                play.ledgeGrabbed = play.ledgeGrabbed || parkour->IsLedgeGrabbing();
                play.slid = play.slid || hub->GroundSlide.Active();
                play.dashed = play.dashed || hub->Dash.Active();
                play.wallJumped = play.wallJumped || hub->WallJump.Active();
                play.wallHung = play.wallHung || hub->WallHang.Active();
            }
        }
        play.mode = engine::PlayerPrefs::GetString("Mode");
        if (GameObject* end = GameObject::Find("/HUD/EndWindow")) {
            play.endWindow = end->ActiveInHierarchy();
        }
        if (GameObject* dead = GameObject::Find("/HUD/DieScreen")) {
            play.deathScreen = dead->ActiveInHierarchy();
        }
        if (game::UIController* hud = game::UIController::Instance.Get()) {
            for (const auto& star : hud->stars) {
                // A star counts only when its colour equals the earned colour exactly.
                play.redStars += star->GetColor() == game::UIController::kEarnedStar ? 1 : 0;
            }
            play.timerText = hud->playerTimer->GetText();
        }
        if (player != nullptr) {
            play.playerPosition = player->GetTransform()->GetPosition();
        }
        if (flag != nullptr) {
            // The flag must drop by more than one unit: from a height of 5, ending at 4 does not
            // count and 3.9 does.
            play.flagSank = flag->GetTransform()->GetPosition().y < flagStart - 1.0f;
        }
        // The names run Sound, Sound2, Sound3 and so on, and the first gap ends the search: with
        // Sound, Sound2 and Sound4 in the scene, sounds is 2.
        for (int n = 1;; ++n) {
            const std::string name = n == 1 ? "/Sound" : "/Sound" + std::to_string(n);
            const GameObject* sound = GameObject::Find(name);
            if (sound == nullptr) {
                break;
            }
            ++play.sounds;
            const auto* source = sound->GetComponent<engine::AudioSource>();
            // An object without an audio source still counts in sounds but not here, so the two
            // numbers then differ.
            play.soundsPlayed += source != nullptr && source->PlayCount() > 0 ? 1 : 0;
        }
        if (afterFrames) {
            afterFrames(play);
        }
        // A level may end paused; without this the next Run in the same test would begin paused.
        framework::GlobalPause::Set(false);
        return play;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
};

} // namespace level_test
