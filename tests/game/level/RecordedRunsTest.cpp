#include "ScenarioFixture.h"

#include <ostream>
#include <string>

namespace level_test {
namespace {

// A level with its recorded route (scripts/route-timeline.py from its
// description in content/levels) and the time a good run takes.
struct RecordedRun {
    const char* scene;
    int buildIndex;
    const char* timeline;
    const char* levelKey;
    const char* minutesKey;
    const char* secondsKey;
    float fastest; // the route cannot be run quicker: a real run time
    float slowest; // still inside three stars on the card
};

constexpr RecordedRun kRuns[] = {
    // about 1,200 units of roofs; three stars up to 1:30
    {"level1", 5, "level1-route.json", "Roof", "level1time", "level1time_s", 50.0f, 65.0f},
    // about 1,000 units; three stars up to 1:59
    {"Office", 6, "office-route.json", "Office", "level2time", "level2time_s", 40.0f, 58.0f},
    // about 900 units with a wall run each side; three stars up to 1:50
    {"NightRoof", 7, "nightroof-route.json", "SunSet", "level3time", "level3time_s", 35.0f, 52.0f},
    // about 900 units over the streets; three stars up to 1:40
    {"Street", 8, "street-route.json", "Streets", "level4time", "level4time_s", 38.0f, 55.0f},
};

void PrintTo(const RecordedRun& run, std::ostream* out) {
    *out << run.levelKey;
}

class RecordedRuns : public ScenarioFixture, public ::testing::WithParamInterface<RecordedRun> {};

// The first play is a free run; the free-run window's timed-run button
// stores "single" and reloads, and the same route then earns three stars.
// Every move of the route is seen on the way.
TEST_P(RecordedRuns, FreeRunThenATimedRunAtThreeStars) {
    const RecordedRun& run = GetParam();
    const std::string level = run.levelKey;
    engine::PlayerPrefs::SetString("Mode", "single"); // as the menu leaves it
    const Play first = Run(run.scene, run.buildIndex, run.timeline, 60 * 70);
    EXPECT_EQ(first.mode, "freerun");
    EXPECT_TRUE(first.endWindow) << "player at " << first.playerPosition.x << ", "
                                 << first.playerPosition.y << ", " << first.playerPosition.z;
    EXPECT_TRUE(first.wallRan);
    EXPECT_TRUE(first.ledgeGrabbed);
    EXPECT_TRUE(first.slid);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ch" + level), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(level));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(run.minutesKey));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(run.secondsKey));
    EXPECT_EQ(first.redStars, 0);

    engine::PlayerPrefs::SetString("Mode", "single");
    const Play second = Run(run.scene, run.buildIndex, run.timeline, 60 * 70);
    EXPECT_EQ(second.mode, "single");
    EXPECT_TRUE(second.endWindow) << "player at " << second.playerPosition.x << ", "
                                  << second.playerPosition.y << ", " << second.playerPosition.z;
    EXPECT_FALSE(second.deathScreen);
    EXPECT_TRUE(second.flagSank);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(level), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(run.minutesKey), 0.0f);
    const float seconds = engine::PlayerPrefs::GetFloat(run.secondsKey);
    EXPECT_GT(seconds, run.fastest);
    EXPECT_LT(seconds, run.slowest);
    EXPECT_EQ(second.redStars, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordedRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RecordedRun>& param) {
                             return std::string(param.param.levelKey);
                         });

} // namespace
} // namespace level_test
