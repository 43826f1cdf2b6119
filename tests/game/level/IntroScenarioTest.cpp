#include "ScenarioFixture.h"

namespace level_test {
namespace {

// "intro" played start to finish through every section's move.
class IntroScenario : public ScenarioFixture {
protected:
    struct Hints {
        bool lastShown = false;
        bool firstHidden = false;
    };

    Play RunIntro(Hints& hints) {
        return Run("intro", 1, "intro-route.json", 60 * 40, [&hints](Play&) {
            if (GameObject* hint = GameObject::Find("/Hints/Together")) {
                hints.lastShown = hint->ActiveSelf();
            }
            if (GameObject* hint = GameObject::Find("/Hints/Start")) {
                hints.firstHidden = !hint->ActiveSelf();
            }
        });
    }
};

// The timeline plays every section's move as the hints teach it: a sprint,
// jumps over the gaps, vaults over the low walls, slides under the bars, then
// all of them in a row.
TEST_F(IntroScenario, FirstPlayIsAFreeRunThenTheTutorialFinishGivesThreeStars) {
    engine::PlayerPrefs::SetString("Mode", "single"); // as the menu leaves it
    Hints firstHints;
    const Play first = RunIntro(firstHints);
    EXPECT_EQ(first.mode, "freerun");
    EXPECT_TRUE(first.endWindow) << "player at " << first.playerPosition.x << ", "
                                 << first.playerPosition.y << ", " << first.playerPosition.z;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ChIntro"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Intro"));

    engine::PlayerPrefs::SetString("Mode", "single");
    Hints hints;
    const Play second = RunIntro(hints);
    EXPECT_EQ(second.mode, "single");
    EXPECT_TRUE(second.endWindow) << "player at " << second.playerPosition.x << ", "
                                  << second.playerPosition.y << ", " << second.playerPosition.z;
    EXPECT_FALSE(second.deathScreen);
    EXPECT_TRUE(second.flagSank);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Intro"), 1);
    EXPECT_EQ(second.redStars, 3) << "a tutorial always gives three";
    EXPECT_TRUE(second.slid);
    EXPECT_EQ(second.soundsPlayed, second.sounds);
    EXPECT_TRUE(hints.firstHidden);
    EXPECT_TRUE(hints.lastShown) << "the hint volumes passed in order";
}

} // namespace
} // namespace level_test
