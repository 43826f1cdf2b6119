#include "LevelFixture.h"

#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/scene/Scene.h"
#include "game/parkour/ParkourTypes.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

#include <fstream>
#include <sstream>

namespace level_test {
namespace {

// "intro" from content, played headless start to finish with an input
// timeline through every section's move.
class IntroScenario : public ::testing::Test {
protected:
    IntroScenario() {
        engine::PlayerPrefs::Use(store.get());
        engine::Random::InitState(1);
    }
    ~IntroScenario() override {
        framework::GlobalPause::Set(false);
        engine::SceneManager::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }

    struct Play {
        std::string mode;
        bool endWindow = false;
        bool deathScreen = false;
        int redStars = 0;
        Vector3 playerPosition;
        // Parkour moves seen on some frame of the play.
        bool ledgeGrabbed = false;
        bool wallRan = false;
        bool slid = false;
        bool dashed = false;
        bool lastHintShown = false;
        bool firstHintHidden = false;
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
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("intro"));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().GetBuildIndex(), 1);
        GameObject* player = GameObject::FindWithTag("Player");
        const game::ac_FPParkour* parkour =
            player != nullptr ? player->GetComponent<game::ac_FPParkour>() : nullptr;
        const game::ac_FPParkourEventHandler* hub =
            player != nullptr ? player->GetComponent<game::ac_FPParkourEventHandler>() : nullptr;
        EXPECT_NE(parkour, nullptr);
        EXPECT_NE(hub, nullptr);
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(kFrame);
            if (parkour != nullptr && hub != nullptr) {
                play.ledgeGrabbed = play.ledgeGrabbed || parkour->IsLedgeGrabbing();
                play.wallRan = play.wallRan || parkour->IsWallRunning();
                play.slid = play.slid || hub->GroundSlide.Active();
                play.dashed = play.dashed || hub->Dash.Active();
            }
        }
        play.mode = engine::PlayerPrefs::GetString("Mode");
        if (GameObject* end = GameObject::Find("/HUD/EndWindow")) {
            play.endWindow = end->ActiveInHierarchy();
        }
        if (GameObject* dead = GameObject::Find("/HUD/DieScreen")) {
            play.deathScreen = dead->ActiveInHierarchy();
        }
        if (GameObject* hint = GameObject::Find("/Hints/Dash")) {
            play.lastHintShown = hint->ActiveSelf();
        }
        if (GameObject* hint = GameObject::Find("/Hints/Start")) {
            play.firstHintHidden = !hint->ActiveSelf();
        }
        if (game::UIController* ui = game::UIController::Instance.Get()) {
            for (const auto& star : ui->stars) {
                play.redStars += star->GetColor() == game::UIController::kEarnedStar ? 1 : 0;
            }
        }
        if (player != nullptr) {
            play.playerPosition = player->GetTransform()->GetPosition();
        }
        framework::GlobalPause::Set(false);
        return play;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
};

// The timeline plays every section's move as the hints teach it: a jump over
// the small gap, a vault, a ledge climb, a wall run over the pit, a slide
// under the bar and a jump with a dash in the air over the wide gap.
TEST_F(IntroScenario, FirstPlayIsAFreeRunThenTheTutorialFinishGivesThreeStars) {
    engine::PlayerPrefs::SetString("Mode", "single"); // as the menu leaves it
    const Play first = Run("intro-route.json", 60 * 25);
    EXPECT_EQ(first.mode, "freerun");
    EXPECT_TRUE(first.endWindow) << "player at " << first.playerPosition.x << ", "
                                 << first.playerPosition.y << ", " << first.playerPosition.z;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ChIntro"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Intro"));

    engine::PlayerPrefs::SetString("Mode", "single");
    const Play second = Run("intro-route.json", 60 * 25);
    EXPECT_EQ(second.mode, "single");
    EXPECT_TRUE(second.endWindow) << "player at " << second.playerPosition.x << ", "
                                  << second.playerPosition.y << ", " << second.playerPosition.z;
    EXPECT_FALSE(second.deathScreen);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Intro"), 1);
    EXPECT_EQ(second.redStars, 3) << "a tutorial always gives three";
    EXPECT_TRUE(second.ledgeGrabbed);
    EXPECT_TRUE(second.wallRan);
    EXPECT_TRUE(second.slid);
    EXPECT_TRUE(second.dashed);
    EXPECT_TRUE(second.firstHintHidden);
    EXPECT_TRUE(second.lastHintShown) << "the hint volumes passed in order";
}

} // namespace
} // namespace level_test
