// The timeline's steps played by the runner binary: waits hold the
// timeline (not the game), marks record the state, quit ends the run, and
// a malformed step is refused before the run starts.
#include "support/CaseName.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing err.txt gives an empty
// message and no exception.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// What one run left behind, read back once the process has ended, so the tests check files and an
// exit code, not live objects.
struct Played {
    int exitCode = -1;
    std::string err;
    nlohmann::json dump;
};

// Runs the game headless on scene with timeline; the dump is null when none was written.
Played Play(const std::string& name, const std::string& scene, const std::string& timeline,
            int frames) {
    // The name becomes the folder, so each run in this file needs its own. Clearing the folder
    // first keeps a dump from an earlier run from passing for this one's.
    const fs::path dir = fs::path(testing::TempDir()) / ("steps-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the timeline is on disk before
    // the game starts.
    std::ofstream(dir / "timeline.json") << timeline;
    // A shell splits this line, so name, scene and the paths must hold no spaces or shell
    // characters.
    const std::string command =
        std::string(PARKOUR_EXE) + " --headless --scene " + scene + " --frames " +
        std::to_string(frames) + " --data-dir " + (dir / "data").string() + " --input " +
        (dir / "timeline.json").string() + " --dump-state " + (dir / "dump.json").string() +
        " >/dev/null 2>" + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    Played run;
    // std::system returns a wait status, not the exit code. A run ended by a signal has no exit
    // code and stays -1, which none of the expected codes 0, 1 and 2 can match.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = Slurp(dir / "err.txt");
    if (fs::exists(dir / "dump.json")) {
        run.dump = nlohmann::json::parse(Slurp(dir / "dump.json"));
    }
    return run;
}

// Finds fragment anywhere in a log line. The dump is const here, so operator[] cannot add a
// missing key: call this only once the dump is known to be an object with a "log".
bool Logged(const Played& run, const std::string& fragment) {
    for (const auto& line : run.dump["log"]) {
        if (line.get<std::string>().find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(TimelineStepsTest, WaitHoldsTheTimelineWhileTheGameRuns) {
    // The demo's one-second timer logs at frame 60; the entries after the
    // wait play that much later, in their own order.
    const Played run = Play("hold", "demo", R"([
        {"frame": 2, "wait": {"log": "demo: waited"}, "mark": "timer"},
        {"frame": 3, "mark": "next"},
        {"frame": 5, "quit": true}])",
                            1000);
    // Stops the test here on a failed run, before the lookups below touch a dump that may be null.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto& marks = run.dump["marks"];
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]["mark"], "timer");
    const int timer = marks[0]["frames"].get<int>();
    EXPECT_GE(timer, 60) << "the mark waited for the line";
    EXPECT_EQ(marks[1]["mark"], "next");
    EXPECT_EQ(marks[1]["frames"].get<int>(), timer + 1);
    // With the wait over after T frames, the entry for frame 3 plays one later, at T + 1. Quit,
    // written for frame 5, plays when T + 3 frames have run, and its own frame still counts: T +
    // 4.
    EXPECT_EQ(run.dump["frames"].get<int>(), timer + 4) << "quit's frame is the last";
    EXPECT_FALSE(marks[0].contains("log")) << "marks leave the log to the dump";
}

// The failing click stands first in its list, so the shop opening shows that the commands after it
// still run.
TEST(TimelineStepsTest, UiCommandsPressWidgetsAndAFailedOneIsLoggedNotFatal) {
    const Played run = Play("ui", "menu", R"([
        {"frame": 3, "ui": [{"click": "/Menu/Nowhere"}, {"click": "/Menu/Skins"}]},
        {"frame": 4, "wait": {"shown": "/Menu/SkinShop", "hidden": "/Menu/Cards"},
         "mark": "shop"},
        {"frame": 6, "quit": true}])",
                            600);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Logged(run, "input timeline: frame 3: no object '/Menu/Nowhere'"));
    ASSERT_EQ(run.dump["marks"].size(), 1u);
    // A mark records the state before its frame plays: three frames ran.
    EXPECT_EQ(run.dump["marks"][0]["frames"], 3) << "the shop opened at once";
    EXPECT_EQ(run.dump["room"], nullptr) << "no room service without the online panel";
}

// wait is the JSON text of the condition, pasted into the timeline entry; logged is a piece of the
// line that must explain the stop.
struct StuckCase {
    const char* name;
    std::string wait;
    std::string logged;
};

class TimelineStuckTest : public testing::TestWithParam<StuckCase> {};

// The held entry also holds what follows it: neither its mark nor the quit at frame 6 may play, or
// the run would end with a mark or with exit code 0.
TEST_P(TimelineStuckTest, ExitsOneAndSaysWhatItWaitedFor) {
    const Played run = Play(GetParam().name, "demo",
                            R"([{"frame": 5, "wait": )" + GetParam().wait +
                                R"(, "mark": "never"}, {"frame": 6, "quit": true}])",
                            300);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_TRUE(run.dump.is_object()) << "the dump is written all the same";
    EXPECT_TRUE(run.dump["marks"].empty());
    EXPECT_TRUE(Logged(run, GetParam().logged)) << run.dump["log"].dump();
}

// One wait has no timeout and outlives the 300 frames, the other gives up by itself. The log
// prints the condition as compact JSON, so the text looked for lacks the space after the colon
// that the input has.
INSTANTIATE_TEST_SUITE_P(
    Table, TimelineStuckTest,
    testing::Values(
        StuckCase{"frames_ran_out", R"({"scene": "elsewhere"})",
                  R"(input timeline: the run ended while frame 5 waits for {"scene":"elsewhere"})"},
        StuckCase{"gave_up", R"({"players": 2, "timeout": 0.05})",
                  R"(input timeline: gave up after 0.05 s at frame 5 waiting for {"players":2,)"}),
    testing_support::CaseName<StuckCase>);

// entry is one whole timeline entry; the test adds the array brackets around it.
struct BadStep {
    const char* name;
    std::string entry;
    std::string message;
};

class TimelineBadStepTest : public testing::TestWithParam<BadStep> {};

TEST_P(TimelineBadStepTest, RefusedBeforeTheRun) {
    const Played run =
        Play(std::string("bad-") + GetParam().name, "demo", "[" + GetParam().entry + "]", 10);
    // Code 2 means the timeline was refused, against 1 for a run that started and got stuck. The
    // message is looked for in stderr, as no run took place to log it.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// Some messages name the entry by its frame ("entry at frame 3"), others by its place in the array
// ("entry 0"), and the table holds both forms.
INSTANTIATE_TEST_SUITE_P(
    Table, TimelineBadStepTest,
    testing::Values(
        BadStep{"unknown_wait", R"({"frame": 3, "wait": {"scen": "menu"}})",
                "entry at frame 3: unknown wait \"scen\" (waits: scene, shown,"},
        BadStep{"wrong_kind", R"({"frame": 3, "wait": {"players": -1}})",
                "entry at frame 3: wait \"players\" takes a whole number from 0"},
        BadStep{"moved_needs_pair", R"({"frame": 3, "wait": {"moved": "Bob"}})",
                "wait \"moved\" takes [nickname, metres]"},
        BadStep{"empty_wait", R"({"frame": 3, "wait": {}})",
                "entry 0: \"wait\" is an object of conditions"},
        BadStep{"unknown_command", R"({"frame": 3, "ui": [{"tap": "/Menu"}]})",
                "entry at frame 3: a UI command needs one of click, press, set"},
        BadStep{"quit_false", R"({"frame": 3, "quit": false})", "entry 0: \"quit\" is true"},
        BadStep{"mark_empty", R"({"frame": 3, "mark": ""})", "entry 0: \"mark\" is a name"}),
    testing_support::CaseName<BadStep>);

} // namespace
