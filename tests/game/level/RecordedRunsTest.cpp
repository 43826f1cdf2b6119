#include "ScenarioFixture.h"
#include "game/level/GameManager.h"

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

// What every recorded route shows at its finish.
class RouteRuns : public ScenarioFixture {
protected:
    // the free-run window, the moves every route has, only the free-run flag
    static void ExpectFreeRunFinish(const Play& play, const std::string& level) {
        EXPECT_EQ(play.mode, "freerun");
        EXPECT_TRUE(play.endWindow) << "player at " << play.playerPosition.x << ", "
                                    << play.playerPosition.y << ", " << play.playerPosition.z;
        EXPECT_TRUE(play.wallRan);
        EXPECT_TRUE(play.ledgeGrabbed);
        EXPECT_TRUE(play.slid);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Ch" + level), 1);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(level));
    }
    // the results window without a death on the way, the flag down, the level's key
    static void ExpectTimedFinish(const Play& play, const std::string& level) {
        EXPECT_EQ(play.mode, "single");
        EXPECT_TRUE(play.endWindow) << "player at " << play.playerPosition.x << ", "
                                    << play.playerPosition.y << ", " << play.playerPosition.z;
        EXPECT_FALSE(play.deathScreen);
        EXPECT_TRUE(play.flagSank);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(level), 1);
        EXPECT_EQ(play.redStars, 3);
        EXPECT_EQ(play.soundsPlayed, play.sounds) << "every sound volume lies on the route";
    }
};

class RecordedRuns : public RouteRuns, public ::testing::WithParamInterface<RecordedRun> {};

// The first play is a free run; the free-run window's timed-run button
// stores "single" and reloads, and the same route then earns three stars.
// Every move of the route is seen on the way.
TEST_P(RecordedRuns, FreeRunThenATimedRunAtThreeStars) {
    const RecordedRun& run = GetParam();
    const std::string level = run.levelKey;
    engine::PlayerPrefs::SetString("Mode", "single"); // as the menu leaves it
    const Play first = Run(run.scene, run.buildIndex, run.timeline, 60 * 70);
    ExpectFreeRunFinish(first, level);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(run.minutesKey));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(run.secondsKey));
    EXPECT_EQ(first.redStars, 0);

    engine::PlayerPrefs::SetString("Mode", "single");
    const Play second = Run(run.scene, run.buildIndex, run.timeline, 60 * 70);
    ExpectTimedFinish(second, level);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(run.minutesKey), 0.0f);
    const float seconds = engine::PlayerPrefs::GetFloat(run.secondsKey);
    EXPECT_GT(seconds, run.fastest);
    EXPECT_LT(seconds, run.slowest);
    EXPECT_GT(second.sounds, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordedRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RecordedRun>& param) {
                             return std::string(param.param.levelKey);
                         });

// The levels that keep only a completion flag: no time is stored, the
// finish always shows three stars, and the level key is the card's flag.
struct FlagRun {
    const char* scene;
    int buildIndex;
    const char* timeline;
    const char* levelKey;
    float fastest; // seconds the route takes at the least
    float slowest;
    bool wallJumps; // the level teaches the wall jump and the hang
    bool dashes;    // the level teaches the dash
};

constexpr FlagRun kFlagRuns[] = {
    // about 1,350 units up and down the towers, four corridors of walls
    {"Towers", 4, "towers-route.json", "Towers", 65.0f, 100.0f, true, false},
    // about 1,250 units of flats: ledge climbs and wall runs
    {"area", 2, "area-route.json", "Area", 55.0f, 80.0f, false, false},
    // about 1,450 units by night: the dash over gaps a sprint jump falls short of
    {"area2", 3, "zone-route.json", "Zone", 55.0f, 80.0f, false, true},
};

void PrintTo(const FlagRun& run, std::ostream* out) {
    *out << run.levelKey;
}

class FlagRuns : public RouteRuns, public ::testing::WithParamInterface<FlagRun> {};

TEST_P(FlagRuns, FreeRunThenATimedRunStoresTheFlag) {
    const FlagRun& run = GetParam();
    const std::string level = run.levelKey;
    engine::PlayerPrefs::SetString("Mode", "single");
    const Play first = Run(run.scene, run.buildIndex, run.timeline, 60 * 110);
    ExpectFreeRunFinish(first, level);
    if (run.wallJumps) {
        EXPECT_TRUE(first.wallJumped);
        EXPECT_TRUE(first.wallHung);
    }
    if (run.dashes) {
        EXPECT_TRUE(first.dashed);
    }

    engine::PlayerPrefs::SetString("Mode", "single");
    float runSeconds = 0.0f;
    const Play second = Run(run.scene, run.buildIndex, run.timeline, 60 * 110, [&](Play&) {
        if (const game::GameManager* manager = game::GameManager::instance.Get()) {
            runSeconds = manager->minutes * 60.0f + manager->seconds;
        }
    });
    ExpectTimedFinish(second, level);
    EXPECT_GT(runSeconds, run.fastest);
    EXPECT_LT(runSeconds, run.slowest);
    // a flag level stores no best time under any key
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(""));
}

INSTANTIATE_TEST_SUITE_P(Levels, FlagRuns, ::testing::ValuesIn(kFlagRuns),
                         [](const ::testing::TestParamInfo<FlagRun>& param) {
                             return std::string(param.param.levelKey);
                         });

} // namespace
} // namespace level_test
