#include "ScenarioFixture.h"

namespace level_test {
namespace {

// "level1" played through its route; the store carries over between plays.
class Level1Scenario : public ScenarioFixture {
protected:
    Play Run(const char* timelineFile, int frames) {
        return ScenarioFixture::Run("level1", 5, timelineFile, frames);
    }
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
