#include "ScenarioFixture.h"

namespace level_test {
namespace {

// "level1" played with a timeline; its full route is in RecordedRunsTest.
class Level1Scenario : public ScenarioFixture {
protected:
    Play Run(const char* timelineFile, int frames) {
        return ScenarioFixture::Run("level1", 5, timelineFile, frames);
    }
};

// A timed run that runs into the first gap instead of jumping it.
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
