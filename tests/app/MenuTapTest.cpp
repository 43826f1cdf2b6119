/*
 * Runs the game binary headless on the menu scene with scripted taps, then reads the state dump to
 * see where the first launch has got to. The stored keys show the language choice, and the canvas
 * list shows which panels are visible.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The first launch tapped through by a timeline's pointer, as the runner
// plays it: French on the language panel, then continue. The taps are at
// the buttons' places on the runner's 1280 x 720 screen.
TEST(MenuTaps, ATimelineTapsThroughTheLanguagePanelAndTheDumpShowsTheComics) {
    const fs::path dir = fs::path(testing::TempDir()) / "runner-menu-taps";
    // A leftover data directory would hold the stored keys of an earlier run, and this would no
    // longer be a first launch.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each tap is a press with a release two frames later. The second tap starts 8 frames after
    // the first has ended, and the run goes on for 8 frames after the last release.
    std::ofstream(dir / "taps.json") << R"([
        {"frame": 10, "pointer": [920, 387, true]}, {"frame": 12, "pointer": [920, 387, false]},
        {"frame": 20, "pointer": [640, 107, true]}, {"frame": 22, "pointer": [640, 107, false]}])";
    const std::string command = std::string(PARKOUR_EXE) + " --headless --scene menu --frames 30" +
                                " --input " + (dir / "taps.json").string() + " --data-dir " +
                                dir.string() + " --dump-state " + (dir / "dump.json").string() +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    std::ifstream in(dir / "dump.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json dump = nlohmann::json::parse(text.str());
    EXPECT_EQ(dump["keys"]["localization"]["value"], "French");
    EXPECT_EQ(dump["keys"]["firstStart"]["value"], 1);
    ASSERT_FALSE(dump["canvases"].empty());
    // Gathers the objects of all canvases by path, so the checks need not know which canvas holds
    // a panel.
    std::map<std::string, bool> shown;
    for (const auto& canvas : dump["canvases"]) {
        for (const auto& object : canvas["objects"]) {
            shown[object["path"].get<std::string>()] = object["shown"].get<bool>();
        }
    }
    // at() throws for an unknown path, so a renamed panel fails the test instead of passing as
    // hidden.
    EXPECT_TRUE(shown.at("/Menu/FirstLaunch/Comics"));
    EXPECT_FALSE(shown.at("/Menu/FirstLaunch/Language"));
    EXPECT_FALSE(shown.at("/Menu/LoadingScreen"));
}

} // namespace
