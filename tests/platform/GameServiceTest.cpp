/*
 * Checks how the game service signs in, records progress and scores, keeps them across restarts,
 * and reads its catalogue. Results come back through the main-thread queue, so a test passes
 * Collect() as the callback and then calls Results(), which drains the queue and hands over what
 * arrived. The service is a process-wide instance: the fixture points it at a temporary directory
 * and remakes it with Restart(), which stands for a new run of the app. Two parameterised suites
 * feed value tables for progress and scores through the same path. The last tests read settings
 * and need no fixture.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/MainThreadQueue.h"
#include "platform/GameService.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform_test {
namespace {

using platform::GameService;
using platform::GameServiceSettings;

// One board ranks low scores first and the other high scores, so both rules for keeping a best
// score can be tested. The ids here are the ones the tests report against.
GameServiceSettings TestCatalogue() {
    GameServiceSettings s;
    s.achievements = {{"ach_roof", "Roof"}, {"ach_secret", "Secret"}};
    s.leaderboards = {{"lb_roof", "Roof time", platform::ScoreOrder::LowerIsBetter},
                      {"lb_points", "Points", platform::ScoreOrder::HigherIsBetter}};
    s.secretAreaAchievement = "ach_secret";
    return s;
}

// Each test gets its own data directory, so the service's file is fresh.
class GameServiceTest : public testing::Test {
protected:
    void SetUp() override {
        // TempDirectory leaves its path empty when it can't create the folder. A fatal failure
        // here makes gtest skip the test body.
        ASSERT_FALSE(m_Data.Path().empty());
        // The queue is shared by the whole process, so answers left by an earlier test are dropped
        // before this one begins.
        engine::MainThreadQueue::Clear();
        // Must come before Restart(), so that the instance made there works in the temporary
        // directory.
        GameService::SetDataDirectory(m_Data.Path());
        Restart();
        // Refused requests log on purpose; this keeps those lines out of the test output, while
        // LogCapture still sees them.
        engine::Debug::SetStderrEnabled(false);
    }
    void TearDown() override {
        engine::Debug::SetStderrEnabled(true);
        // The service goes before m_Data is destroyed with the fixture, so its folder is removed
        // only after it has been reset.
        GameService::Reset();
        GameService::SetDataDirectory("");
        engine::MainThreadQueue::Clear();
    }

    // Only what is on disk carries over. Use the returned reference or call Service() again; a
    // reference taken before the call belongs to the previous run. The default argument is
    // evaluated per call, so a changed catalogue from one call doesn't leak into the next.
    GameService& Restart(GameServiceSettings settings = TestCatalogue()) {
        GameService::Reset();
        GameService::Instance().Configure(std::move(settings));
        return GameService::Instance();
    }

    // Runs what the service posted; returns the results in order.
    std::vector<bool> Results() {
        // Draining runs the Collect() callbacks, which fill m_Results. The exchange empties it
        // again, so a second call returns only newer answers: {false, false} for two refused
        // reports, then {true} for the sign-in after them.
        engine::MainThreadQueue::Drain();
        return std::exchange(m_Results, {});
    }
    GameService::ResultCallback Collect() {
        // The callback holds the fixture's this, so it must run or be discarded while the fixture
        // lives; TearDown() clears the queue for that reason.
        return [this](bool ok) { m_Results.push_back(ok); };
    }

    static GameService& Service() { return GameService::Instance(); }

    TempDirectory m_Data;
    std::vector<bool> m_Results;
};

TEST_F(GameServiceTest, SignedOutUntilASignInSucceeds) {
    EXPECT_FALSE(Service().IsSignedIn());
    // A refused report still answers, with false, and leaves the stored progress at 0.
    Service().ReportProgress("ach_roof", 100.0, Collect());
    Service().ReportScore("lb_roof", 1234, Collect());
    Service().ShowAchievementsUI();
    EXPECT_FALSE(Service().AchievementsScreenOpen());
    EXPECT_EQ(Results(), (std::vector<bool>{false, false}));
    EXPECT_EQ(Service().AchievementProgress("ach_roof"), 0.0);

    Service().SignIn(Collect());
    EXPECT_TRUE(Results() == std::vector<bool>{true});
    EXPECT_TRUE(Service().IsSignedIn());
    Service().ShowAchievementsUI();
    EXPECT_TRUE(Service().AchievementsScreenOpen());
}

TEST_F(GameServiceTest, SignInAnswersOnALaterDrainNotDuringTheCall) {
    bool answered = false;
    Service().SignIn([&answered](bool) { answered = true; });
    // Callers may rely on the callback not running inside SignIn(), for instance while they are
    // still setting up their own state.
    EXPECT_FALSE(answered);
    engine::MainThreadQueue::Drain();
    EXPECT_TRUE(answered);
}

TEST_F(GameServiceTest, SettingsCanMakeSignInFail) {
    GameServiceSettings settings = TestCatalogue();
    settings.signInSucceeds = false;
    // Replaces the instance made in SetUp(), which was configured to succeed.
    GameService& service = Restart(settings);
    service.SignIn(Collect());
    EXPECT_EQ(Results(), (std::vector<bool>{false}));
    EXPECT_FALSE(service.IsSignedIn());
}

TEST_F(GameServiceTest, SignInProgressAndScoresSurviveARestartInTheirOwnFile) {
    // The queue isn't drained here, yet the reports count and the sign-in survives: the state
    // changes inside the call and only the answer is posted. The callback is optional.
    Service().SignIn();
    Service().ReportProgress("ach_roof", 100.0);
    Service().ReportScore("lb_roof", 61'234);
    GameService& again = Restart();
    EXPECT_TRUE(again.IsSignedIn());
    EXPECT_FLOAT_EQ(static_cast<float>(again.AchievementProgress("ach_roof")), 100.0f);
    EXPECT_EQ(again.BestScore("lb_roof"), std::optional<int64_t>(61'234));
    EXPECT_TRUE(std::filesystem::exists(m_Data.Path() + "/" + GameService::kFileName));
    // Nothing of it lands among the game's stored keys.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("signedIn"));

    // Signing out is stored as well, otherwise the next run would read back the earlier sign-in.
    again.SignOut();
    EXPECT_FALSE(Restart().IsSignedIn());
}

// The reports are sent in order; expected is the percentage held afterwards, and results has one
// answer per report.
struct ProgressCase {
    const char* name;
    std::vector<double> reports;
    double expected;
    std::vector<bool> results;
};

// Accepting a report and changing the value are separate things: 20 after 60 answers true but
// leaves 60. Out-of-range numbers are clamped and accepted, so 250 becomes 100 and -5 becomes 0,
// while values that aren't finite are refused and change nothing.
const ProgressCase kProgressCases[] = {
    {"one full report", {100.0}, 100.0, {true}},
    {"progress only rises", {60.0, 20.0}, 60.0, {true, true}},
    {"above 100 is clamped", {250.0}, 100.0, {true}},
    {"below 0 is clamped", {-5.0}, 0.0, {true}},
    {"not a number is refused", {std::nan("")}, 0.0, {false}},
    {"infinity is refused", {std::numeric_limits<double>::infinity()}, 0.0, {false}},
};

class GameServiceProgress : public GameServiceTest,
                            public testing::WithParamInterface<ProgressCase> {};

TEST_P(GameServiceProgress, Percent) {
    Service().SignIn();
    for (double percent : GetParam().reports) {
        Service().ReportProgress("ach_roof", percent, Collect());
    }
    EXPECT_EQ(Results(), GetParam().results);
    EXPECT_DOUBLE_EQ(Service().AchievementProgress("ach_roof"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Progress, GameServiceProgress, testing::ValuesIn(kProgressCases),
                         testing_support::CaseName<ProgressCase>);

// best is the value expected after all scores went to board in order, both at once and after a
// restart.
struct ScoreCase {
    const char* name;
    const char* board;
    std::vector<int64_t> scores;
    int64_t best;
};

// For 65000, 59500, 60000 the time board must end at 59500, so a later, worse score may not
// replace the best. The largest and smallest 64-bit values catch a comparison made by subtraction,
// which would overflow.
const ScoreCase kScoreCases[] = {
    {"time board keeps the lowest", "lb_roof", {65'000, 59'500, 60'000}, 59'500},
    {"points board keeps the highest", "lb_points", {10, 30, 20}, 30},
    {"beyond 32 bits", "lb_points", {5'000'000'000'123}, 5'000'000'000'123},
    {"64-bit extremes",
     "lb_roof",
     {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()},
     std::numeric_limits<int64_t>::min()},
    {"equal score", "lb_roof", {42, 42}, 42},
};

class GameServiceScores : public GameServiceTest, public testing::WithParamInterface<ScoreCase> {};

TEST_P(GameServiceScores, BestScore) {
    Service().SignIn();
    for (int64_t score : GetParam().scores) {
        Service().ReportScore(GetParam().board, score, Collect());
    }
    // A score that doesn't beat the best is still answered with true. The parentheses build one
    // true per score, so three scores expect {true, true, true}.
    EXPECT_EQ(Results(), std::vector<bool>(GetParam().scores.size(), true));
    EXPECT_EQ(Service().BestScore(GetParam().board), std::optional<int64_t>(GetParam().best));
    // Read again after a restart, to show that the full 64-bit value also survives the file.
    EXPECT_EQ(Restart().BestScore(GetParam().board), std::optional<int64_t>(GetParam().best));
}

INSTANTIATE_TEST_SUITE_P(Scores, GameServiceScores, testing::ValuesIn(kScoreCases),
                         testing_support::CaseName<ScoreCase>);

TEST_F(GameServiceTest, UnknownIdsAreRefusedAndLogged) {
    Service().SignIn();
    // Created before the requests, since it has to be in place when their lines are logged.
    engine::LogCapture log;
    Service().ReportProgress("ach_nope", 100.0, Collect());
    Service().ReportScore("lb_nope", 1, Collect());
    EXPECT_EQ(Results(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(log.Contains("ach_nope"));
    EXPECT_TRUE(log.Contains("lb_nope"));
    // An unknown board has no best score at all, which differs from a best score of 0.
    EXPECT_EQ(Service().BestScore("lb_nope"), std::nullopt);
}

TEST_F(GameServiceTest, CorruptServiceFileStartsSignedOutAndKeepsTheOldFile) {
    Service().SignIn();
    // The service is reset before its file is overwritten, so the garbage is first met by the
    // instance that Restart() makes.
    GameService::Reset();
    const std::string file = m_Data.Path() + "/" + GameService::kFileName;
    m_Data.Write(GameService::kFileName, "this is not a database, just garbage bytes........");
    GameService& service = Restart();
    EXPECT_FALSE(service.IsSignedIn());
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(m_Data.Path())) {
        // Compares only the start of the name, so whatever follows it is accepted. The |= keeps a
        // match found earlier in the listing.
        movedAside |= entry.path().filename().string().starts_with("gameservice.db.corrupt");
    }
    EXPECT_TRUE(movedAside);
}

TEST(GameServiceDataDirectory, DefaultsToTheFolderOfTheGamesStoredKeys) {
    TempDirectory data;
    // Declared after data, so the store is destroyed before its folder is removed.
    auto prefs = engine::KeyValueStore::OpenFile(data.Path() + "/prefs.db");
    engine::PlayerPrefs::Use(prefs.get());
    GameService::SetDataDirectory("");
    GameService::Reset();
    GameService::Instance().SignIn();
    // Resets the service while the store is still in use, then drops the unread sign-in answer.
    // PlayerPrefs lets go of the store before prefs is destroyed.
    GameService::Reset();
    engine::MainThreadQueue::Clear();
    engine::PlayerPrefs::Use(nullptr);
    EXPECT_TRUE(std::filesystem::exists(data.Path() + "/" + GameService::kFileName));
    EXPECT_FALSE(prefs->HasKey("signedIn"));
}

TEST(GameServiceSettingsTest, ShippedCatalogueCoversEveryLevelAndTheSecretArea) {
    ScopedContentRoot root(SourcePath("content"));
    engine::LogCapture log;
    const GameServiceSettings settings = GameServiceSettings::Load();
    // gtest evaluates the streamed part only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    ASSERT_NE(settings.FindAchievement(settings.secretAreaAchievement), nullptr);
    for (const char* level :
         {"Intro", "Area", "Zone", "Towers", "Roof", "Office", "SunSet", "Streets", "Chamber",
          "Storage", "Streets2", "Parking", "Sky", "Constract", "Escape", "Delivery"}) {
        const platform::LevelServiceIds* ids = settings.FindLevel(level);
        // Fatal, because ids is dereferenced next. The level name in the message tells which loop
        // step failed.
        ASSERT_NE(ids, nullptr) << level;
        EXPECT_NE(settings.FindAchievement(ids->achievement), nullptr) << level;
        // The intro needs an achievement but isn't required to have a leaderboard.
        if (std::string_view(level) != "Intro") {
            EXPECT_NE(settings.FindLeaderboard(ids->leaderboard), nullptr) << level;
        }
    }
}

TEST(GameServiceSettingsTest, MalformedEntriesAreSkippedWithALogLine) {
    engine::Debug::SetStderrEnabled(false);
    engine::LogCapture log;
    GameServiceSettings settings;
    // One bad entry costs only itself, and parsing still reports true. Achievement 0 has no name
    // and takes its id "a"; entries 1 and 2 are dropped for lacking an id and for not being an
    // object. Board "b" falls to its unknown order, "c" stays, and the level's "zzz" is logged as
    // unknown. The text "yes" isn't a flag, so signInSucceeds keeps true.
    const bool parsed = GameServiceSettings::Parse(
        R"({"signInSucceeds": "yes",
            "achievements": [{"id": "a"}, {"name": "no id"}, 7],
            "leaderboards": [{"id": "b", "order": "sideways"}, {"id": "c", "order": "higherIsBetter"}],
            "levels": [{"level": "Roof", "achievement": "a", "leaderboard": "zzz"}]})",
        "gameservice.json", settings);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(settings.signInSucceeds);
    // Fatal, because the next line indexes the first element.
    ASSERT_EQ(settings.achievements.size(), 1u);
    EXPECT_EQ(settings.achievements[0].name, "a");
    ASSERT_EQ(settings.leaderboards.size(), 1u);
    EXPECT_EQ(settings.leaderboards[0].order, platform::ScoreOrder::HigherIsBetter);
    EXPECT_TRUE(log.Contains("achievements[1]"));
    EXPECT_TRUE(log.Contains("achievements[2]"));
    EXPECT_TRUE(log.Contains("leaderboards[0]"));
    EXPECT_TRUE(log.Contains("unknown leaderboard"));
    EXPECT_TRUE(log.Contains("signInSucceeds"));
}

} // namespace
} // namespace platform_test
