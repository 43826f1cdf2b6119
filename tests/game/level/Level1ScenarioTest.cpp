#include "LevelFixture.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/Scene.h"
#include "game/parkour/ParkourTypes.h"
#include "game/parkour/ac_FPParkour.h"

#include <fstream>
#include <sstream>

namespace level_test {
namespace {

// "level1" from content, played headless with an input timeline as the
// runner plays it; the store carries over from one play to the next.
class Level1Scenario : public ::testing::Test {
protected:
    Level1Scenario() {
        engine::PlayerPrefs::Use(store.get());
        engine::Random::InitState(1);
    }
    ~Level1Scenario() override {
        framework::GlobalPause::Set(false);
        engine::SceneManager::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }

    struct Play {
        std::string mode;
        bool endWindow = false;
        bool deathScreen = false;
        int redStars = 0;
        std::string timerText;
        Vector3 playerPosition;
        // Parkour moves seen on some frame of the play.
        bool wallRan = false;
        bool ledgeGrabbed = false;
    };

    Play Run(const char* timelineFile, int frames) {
        std::ifstream in(std::string(PARKOUR_SOURCE_DIR) + "/tests/game/level/timelines/" +
                         timelineFile);
        std::stringstream text;
        text << in.rdbuf();
        engine::InputTimeline timeline;
        std::string error;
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
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("level1"));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().GetBuildIndex(), 5);
        GameObject* player = GameObject::FindWithTag("Player");
        const game::ac_FPParkour* parkour =
            player != nullptr ? player->GetComponent<game::ac_FPParkour>() : nullptr;
        EXPECT_NE(parkour, nullptr);
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(kFrame);
            if (parkour != nullptr) {
                play.wallRan = play.wallRan || parkour->IsWallRunning();
                play.ledgeGrabbed = play.ledgeGrabbed || parkour->IsLedgeGrabbing();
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
                play.redStars += star->GetColor() == game::UIController::kEarnedStar ? 1 : 0;
            }
            play.timerText = hud->playerTimer->GetText();
        }
        if (player != nullptr) {
            play.playerPosition = player->GetTransform()->GetPosition();
        }
        framework::GlobalPause::Set(false);
        return play;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
};

// The route needs a long jump, a ledge climb and a wall run over a pit; the
// timeline plays them as a good player would.
TEST_F(Level1Scenario, FirstPlayIsAFreeRunThenATimedRunEarnsThreeStars) {
    engine::PlayerPrefs::SetString("Mode", "single"); // as the menu leaves it
    const Play first = Run("level1-route.json", 60 * 20);
    EXPECT_EQ(first.mode, "freerun");
    EXPECT_TRUE(first.endWindow) << "player at " << first.playerPosition.x << ", "
                                 << first.playerPosition.y << ", " << first.playerPosition.z;
    EXPECT_TRUE(first.wallRan);
    EXPECT_TRUE(first.ledgeGrabbed);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ChRoof"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Roof"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("level1time"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("level1time_s"));
    EXPECT_EQ(first.redStars, 0);

    // The free-run window's timed-run button stores "single" and reloads.
    engine::PlayerPrefs::SetString("Mode", "single");
    const Play second = Run("level1-route.json", 60 * 20);
    EXPECT_EQ(second.mode, "single");
    EXPECT_TRUE(second.endWindow) << "player at " << second.playerPosition.x << ", "
                                  << second.playerPosition.y << ", " << second.playerPosition.z;
    EXPECT_TRUE(second.wallRan);
    EXPECT_TRUE(second.ledgeGrabbed);
    EXPECT_FALSE(second.deathScreen);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Roof"), 1);
    const float minutes = engine::PlayerPrefs::GetFloat("level1time");
    const float seconds = engine::PlayerPrefs::GetFloat("level1time_s");
    // Three stars' worth with a little margin (the limit is 0:18), and a
    // real run time: the route cannot be run in under ten seconds.
    EXPECT_EQ(minutes, 0.0f);
    EXPECT_GT(seconds, 10.0f);
    EXPECT_LT(seconds, 16.0f);
    EXPECT_EQ(second.redStars, 3);
}

TEST_F(Level1Scenario, FallIntoAKillVolumeInATimedRunShowsTheDeathScreen) {
    engine::PlayerPrefs::SetInt("ChRoof", 1);
    engine::PlayerPrefs::SetString("Mode", "single");
    const Play play = Run("level1-fall.json", 60 * 12);
    EXPECT_TRUE(play.deathScreen) << "player at " << play.playerPosition.x << ", "
                                  << play.playerPosition.y << ", " << play.playerPosition.z;
    EXPECT_FALSE(play.endWindow);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Roof"));
}

} // namespace
} // namespace level_test
