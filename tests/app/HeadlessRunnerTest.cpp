/*
 * Starts the game binary headless as a child process and checks what a caller can observe: the
 * exit code, the text on stderr, the state dump and the log file. Cases in the two tables each get
 * a fresh directory, and the marker DIR in their arguments is replaced by its path before the
 * command runs. Two more tests repeat a run, once with shared data to show that stored keys
 * persist and once with separate data to show that the result is repeatable. The last test runs
 * the engine inside the test process, where its allocations can be counted.
 */
#include "app/run/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include "app/run/TypeRegistration.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Returns the whole file as text. A file that cannot be opened gives an empty string rather than
// an error, which json::parse then rejects with an exception.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Deletes what an earlier run left before creating the directory, since old stored keys or dumps
// would change the results. Names have to differ between tests: "dump" becomes "runner-dump", and
// the message cases add "message-" to keep apart from the exit cases.
fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / ("runner-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// std::system returns a wait status, not an exit code, so it has to be unpacked. A shell that did
// not end normally gives -1, which no case expects. The arguments are pasted into a shell command
// unquoted, so paths in them must not contain spaces.
int RunBinary(const std::string& args) {
    const std::string command = std::string(PARKOUR_EXE) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One command line and the exit code it must give. The name is also used for the case's directory,
// so it must be unique and fit for a file name.
struct ExitCase {
    const char* name;
    std::string args;
    int expected;
};

class RunnerExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(RunnerExitTest, ExitCode) {
    const fs::path dir = FreshDir(GetParam().name);
    // Both files are written for every case, whether it uses them or not. The streams are
    // temporaries that close at the end of their statement, so the content is on disk before the
    // binary starts. The timeline is valid JSON with a wrong value type, while the scene file is
    // cut off in the middle.
    std::ofstream(dir / "bad-timeline.json") << R"([{"frame": 1, "buttons": {"Jump": "yes"}}])";
    std::ofstream(dir / "broken.json") << "{\"objects\": [";
    std::string args = GetParam().args;
    // Replaces every DIR, starting from the front each time. The directory's own path must not
    // contain DIR, or the loop would not end.
    for (size_t at; (at = args.find("DIR")) != std::string::npos;) {
        args.replace(at, 3, dir.string());
    }
    EXPECT_EQ(RunBinary(args), GetParam().expected) << args;
}

// Code 2 covers unusable options as well as unusable scene and timeline files. No server is
// started for server_given, and the run must still end with 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerExitTest,
    testing::Values(
        ExitCase{"demo_runs", "--headless --scene demo --frames 10 --data-dir DIR", 0},
        ExitCase{"unknown_scene", "--headless --scene nowhere --frames 1 --data-dir DIR", 2},
        ExitCase{"scene_path_escape", "--headless --scene ../build --frames 1 --data-dir DIR", 2},
        ExitCase{"broken_scene_file",
                 "--headless --scene DIR/broken.json --frames 1 --data-dir DIR", 2},
        ExitCase{"bad_timeline",
                 "--headless --scene demo --input DIR/bad-timeline.json --data-dir DIR", 2},
        ExitCase{"missing_timeline", "--headless --scene demo --input DIR/none.json --data-dir DIR",
                 2},
        ExitCase{"negative_frames", "--headless --scene demo --frames -3 --data-dir DIR", 2},
        ExitCase{"unknown_flag", "--headless --scene demo --fly --data-dir DIR", 2},
        ExitCase{"no_scene", "--headless --data-dir DIR", 2},
        ExitCase{"server_given",
                 "--headless --scene demo --frames 1 --server 127.0.0.1:27960 --data-dir DIR", 0},
        ExitCase{"server_without_port",
                 "--headless --scene demo --frames 1 --server localhost --data-dir DIR", 2},
        ExitCase{"seconds_given", "--headless --scene demo --seconds 0.5 --data-dir DIR", 0}),
    testing_support::CaseName<ExitCase>);

// A bad value on the command line or in a timeline: exit 2 and one line on
// stderr that names the option or the entry and what is accepted.
struct MessageCase {
    const char* name;
    std::string args;
    std::string line;
};

class RunnerMessageTest : public testing::TestWithParam<MessageCase> {};

// Takes stderr into a file and compares all of it, so the message has to be the only output there.
// Any extra log line or a missing final newline fails the case.
TEST_P(RunnerMessageTest, ExitTwoWithOneReadableLine) {
    const fs::path dir = FreshDir(std::string("message-") + GetParam().name);
    // The first entry is valid and the second is not, so the message has to point at frame 30 and
    // not just at the file. In axis.json the name Jump is a known button used as an axis, which
    // must be refused as well.
    std::ofstream(dir / "typo.json") << R"([{"frame": 1, "axes": {"Vertical": 1}},
        {"frame": 30, "buttons": {"Jmp": true}}])";
    std::ofstream(dir / "axis.json") << R"([{"frame": 4, "axes": {"Jump": 1}}])";
    std::string args = GetParam().args;
    std::string line = GetParam().line;
    // The expected line needs the same replacement as the arguments, because timeline messages
    // begin with the path of the file. Both are copies, as the test parameter itself is const.
    for (std::string* text : {&args, &line}) {
        for (size_t at; (at = text->find("DIR")) != std::string::npos;) {
            text->replace(at, 3, dir.string());
        }
    }
    const fs::path err = dir / "stderr.txt";
    const std::string command =
        std::string(PARKOUR_EXE) + " " + args + " >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    EXPECT_EQ(Slurp(err), line + "\n");
}

// The limit in seconds follows from the one in frames: 10,000,000 frames at 60 per second are
// 166,666.67 seconds, given as 166,666. The quotes in server_space are for the shell, which would
// otherwise split the value into two arguments.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerMessageTest,
    testing::Values(
        MessageCase{"frames_zero", "--headless --scene demo --frames 0",
                    "--frames: 0 is not in 1 to 10,000,000 frames (--help lists the options)"},
        MessageCase{"frames_text", "--headless --scene demo --frames ten",
                    "--frames: \"ten\" is not a whole number from 1 to 10,000,000 frames (--help "
                    "lists the options)"},
        MessageCase{"seconds_overflow", "--headless --scene demo --seconds 1e10",
                    "--seconds: \"1e10\" is not more than 0 and at most 166,666 seconds "
                    "(10,000,000 frames) (--help lists the options)"},
        MessageCase{"seconds_nan", "--headless --scene demo --seconds nan",
                    "--seconds: \"nan\" is not a number of seconds more than 0 and at most "
                    "166,666 seconds (10,000,000 frames) (--help lists the options)"},
        MessageCase{"seed_negative", "--headless --scene demo --seed -1",
                    "--seed: -1 is not in 0 to 4,294,967,295 (--help lists the options)"},
        MessageCase{"width_small", "--width 100",
                    "--width: 100 is not in 320 to 7,680 pixels (--help lists the options)"},
        MessageCase{"server_space", "--headless --scene demo --server 'a b:1'",
                    "--server: \"a b\" is not a host name or IPv4 address (--help lists the "
                    "options)"},
        MessageCase{"server_two_ports", "--headless --scene demo --server h:1:2",
                    "--server: \"h:1:2\" is not HOST:PORT (--help lists the options)"},
        MessageCase{"timeline_unknown_button",
                    "--headless --scene demo --input DIR/typo.json --data-dir DIR",
                    "DIR/typo.json: entry at frame 30: unknown button \"Jmp\" (buttons: "
                    "Crouch, Escape, Fun, Jump, JumpJ, Run, Submit, Zoom)"},
        MessageCase{"timeline_button_as_axis",
                    "--headless --scene demo --input DIR/axis.json --data-dir DIR",
                    "DIR/axis.json: entry at frame 4: unknown axis \"Jump\" (axes: "
                    "Horizontal, Mouse X, Mouse Y, Vertical)"}),
    testing_support::CaseName<MessageCase>);

TEST(RunnerTest, DumpStateReportsTheRunAndStoredKeysSurviveARestart) {
    const fs::path dir = FreshDir("dump");
    // Both runs share the data directory and write the same dump file, so what is parsed below is
    // the second run's state. The demoRuns key has to be 2 there, counted up from the value the
    // first run stored.
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(RunBinary("--headless --scene demo --seconds 2 --data-dir " + dir.string() +
                            " --dump-state " + (dir / "state.json").string()),
                  0);
    }
    const nlohmann::json dump = nlohmann::json::parse(Slurp(dir / "state.json"));
    // Two seconds at 60 frames per second. The time is compared with a small tolerance because it
    // is a floating-point value.
    EXPECT_EQ(dump["frames"], 120);
    EXPECT_NEAR(dump["time"].get<double>(), 2.0, 1e-6);
    EXPECT_EQ(dump["scene"]["name"], "demo");
    EXPECT_EQ(dump["keys"]["demoRuns"]["type"], "int");
    EXPECT_EQ(dump["keys"]["demoRuns"]["value"], 2) << "the first run's key was read back";
    const auto& log = dump["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), "demo: Start"), log.end());
    EXPECT_TRUE(fs::exists(dir / "parkour.log"));
}

TEST(RunnerTest, SameSeedAndInputGiveTheSameDump) {
    const fs::path dir = FreshDir("determinism");
    std::ofstream(dir / "input.json")
        << R"([{"frame": 5, "axes": {"Vertical": 1.0}}, {"frame": 30, "buttons": {"Jump": true}}])";
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        // Each run gets its own data directory. With a shared one the second run would start from
        // the keys the first had stored, and the dumps would differ for that reason alone.
        const fs::path data = dir / ("data" + std::to_string(run));
        const fs::path out = dir / ("state" + std::to_string(run) + ".json");
        ASSERT_EQ(RunBinary("--headless --scene demo --frames 90 --seed 42 --input " +
                            (dir / "input.json").string() + " --data-dir " + data.string() +
                            " --dump-state " + out.string()),
                  0);
        dumps[run] = Slurp(out);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(RunnerTest, DemoSceneAllocatesNothingPerFrame) {
    // The store lives in memory, so no saved data is read or left behind. PlayerPrefs is given
    // only a raw pointer, so this variable has to outlive its use.
    auto store = engine::KeyValueStore::OpenInMemory();
    engine::PlayerPrefs::Use(store.get());
    {
        engine::Runtime runtime;
        app::RegisterAllTypes();
        engine::SceneManager::LoadBuildList();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("demo"));
        // Past the demo's one-second sequence, which stores a key once.
        for (int i = 0; i < 90; ++i) {
            runtime.Tick(app::kHeadlessFrameSeconds);
        }
        // Opened after the warm-up, so loading the scene and the demo's one-time work are not
        // counted. At 60 frames per second the 90 ticks above are 1.5 seconds, half a second past
        // the sequence.
        testing_support::AllocationScope scope;
        for (int i = 0; i < 100; ++i) {
            runtime.Tick(app::kHeadlessFrameSeconds);
        }
        EXPECT_EQ(scope.Count(), 0u);
    }
    // Runs after the block has destroyed the runtime. PlayerPrefs must let go of the store before
    // the function ends and frees it.
    engine::SceneManager::Reset();
    engine::PlayerPrefs::Use(nullptr);
}

} // namespace
