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

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / ("runner-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int RunBinary(const std::string& args) {
    const std::string command = std::string(PARKOUR_EXE) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ExitCase {
    const char* name;
    std::string args;
    int expected;
};

class RunnerExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(RunnerExitTest, ExitCode) {
    const fs::path dir = FreshDir(GetParam().name);
    std::ofstream(dir / "bad-timeline.json") << R"([{"frame": 1, "buttons": {"Jump": "yes"}}])";
    std::ofstream(dir / "broken.json") << "{\"objects\": [";
    std::string args = GetParam().args;
    for (size_t at; (at = args.find("DIR")) != std::string::npos;) {
        args.replace(at, 3, dir.string());
    }
    EXPECT_EQ(RunBinary(args), GetParam().expected) << args;
}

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
                 "--headless --scene demo --frames 1 --server localhost --data-dir DIR", 2}),
    testing_support::CaseName<ExitCase>);

TEST(RunnerTest, DumpStateReportsTheRunAndStoredKeysSurviveARestart) {
    const fs::path dir = FreshDir("dump");
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(RunBinary("--headless --scene demo --seconds 2 --data-dir " + dir.string() +
                            " --dump-state " + (dir / "state.json").string()),
                  0);
    }
    const nlohmann::json dump = nlohmann::json::parse(Slurp(dir / "state.json"));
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
        testing_support::AllocationScope scope;
        for (int i = 0; i < 100; ++i) {
            runtime.Tick(app::kHeadlessFrameSeconds);
        }
        EXPECT_EQ(scope.Count(), 0u);
    }
    engine::SceneManager::Reset();
    engine::PlayerPrefs::Use(nullptr);
}

} // namespace
