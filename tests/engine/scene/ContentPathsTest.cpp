/*
 * Tests where the engine looks for its content folder and which scene names it agrees to load from
 * there. Each test works on real files in its own temporary directory, which the fixture creates
 * before it and deletes after it. The first test adds folders one at a time to show their
 * priority, while the second points the global content root at a small build and must put the old
 * root back.
 */
#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scene_test {
namespace {

namespace fs = std::filesystem;

class ContentPathsTest : public testing::Test {
protected:
    void SetUp() override {
        // The string has to be writable, as mkdtemp replaces the X characters in place; m_Root is
        // therefore taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "parkour-content-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        fs::create_directories(m_Root / "game/bin");
        fs::create_directories(m_Root / "elsewhere");
    }
    void TearDown() override {
        // With an error code, a failed cleanup does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }
    fs::path m_Root;
};

TEST_F(ContentPathsTest, BesideTheExecutableWinsOverTheWorkingDirectory) {
    const fs::path exe = m_Root / "game/bin/parkour";
    const fs::path cwd = m_Root / "elsewhere";
    EXPECT_EQ(engine::ContentPaths::Locate(exe, cwd), (cwd / "content").string())
        << "nothing anywhere: the working directory's name";

    // Folders appear from lowest to highest priority and earlier ones stay, so each new result
    // shows that the later folder wins. The order is beside the executable, then one level above
    // it, then the working directory. An empty executable path leaves just the last.
    fs::create_directory(cwd / "content");
    EXPECT_EQ(engine::ContentPaths::Locate(exe, cwd), (cwd / "content").string());
    EXPECT_EQ(engine::ContentPaths::Locate({}, cwd), (cwd / "content").string());

    fs::create_directory(m_Root / "game/content");
    EXPECT_EQ(engine::ContentPaths::Locate(exe, cwd), (m_Root / "game/content").string());

    fs::create_directory(m_Root / "game/bin/content");
    EXPECT_EQ(engine::ContentPaths::Locate(exe, cwd), (m_Root / "game/bin/content").string());
}

// The temporary stream closes at the end of the statement, so the text is written before the
// engine reads it. The parent folder must exist already.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A name from a peer may only pick a scene of the build list: a scene file
// that exists but is not listed, a path or a climb out stay unloaded.
TEST_F(ContentPathsTest, BuildSceneLoadAcceptsOnlyBuildListNames) {
    const fs::path content = m_Root / "content";
    fs::create_directories(content / "scenes");
    WriteFile(content / "build.json", R"({"scenes": ["listed"]})");
    WriteFile(content / "scenes/listed.json", R"({"objects": []})");
    WriteFile(content / "scenes/unlisted.json", R"({"objects": []})");
    WriteFile(m_Root / "outside.json", R"({"objects": []})");
    const std::string previousRoot = engine::ContentPaths::Root();
    engine::ContentPaths::SetRoot(content.string());
    {
        // The inner scope ends the runtime before the previous root returns.
        engine::Runtime runtime;
        ASSERT_TRUE(engine::SceneManager::LoadBuildList());
        for (const std::string& name : std::vector<std::string>{
                 "unlisted", (content / "scenes/unlisted.json").string(), "../outside",
                 (m_Root / "outside.json").string(), std::string()}) {
            // A fresh capture for each name, so an earlier refusal cannot satisfy the log check.
            engine::LogCapture log;
            EXPECT_FALSE(engine::SceneManager::LoadBuildScene(name)) << name;
            EXPECT_TRUE(log.Contains("not in the build list")) << name;
            // Gives a load that waits for the next frame the chance to show up before the active
            // scene is checked.
            runtime.Tick(1.0 / 60);
            EXPECT_NE(engine::SceneManager::GetActiveScene().GetName(), "unlisted");
        }
        EXPECT_TRUE(engine::SceneManager::LoadBuildScene("listed"));
        runtime.Tick(1.0 / 60);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "listed");
        engine::SceneManager::Reset();
    }
    engine::ContentPaths::SetRoot(previousRoot);
}

} // namespace
} // namespace scene_test
