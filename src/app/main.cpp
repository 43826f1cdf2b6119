/*
 * Parses the command line, chooses a scene if none was named, then runs the game in a window or
 * headless. Parsing can end the program with its own exit code. A windowed run that reports
 * kNoWindow falls through to the headless runner with the same run options.
 */
#include "app/run/HeadlessRunner.h"
#include "app/run/RunOptions.h"
#include "app/run/WindowRunner.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>

namespace {
// The first scene of the build list that exists (the menu, once there is
// one); empty when none does.
std::string FirstBuiltScene() {
    engine::SceneManager::LoadBuildList();
    for (int i = 0; i < engine::SceneManager::SceneCountInBuild(); ++i) {
        const std::string name = engine::SceneManager::SceneNameAt(i);
        // With an error code passed in, a path that cannot be queried counts as missing instead of
        // throwing.
        std::error_code ec;
        if (!name.empty() && std::filesystem::is_regular_file(
                                 engine::ContentPaths::Resolve("scenes/" + name + ".json"), ec)) {
            return name;
        }
    }
    return {};
}
} // namespace

int main(int argc, char** argv) {
    app::CommandLineOptions options;
    if (std::optional<int> code = app::ParseRunOptions(argc, argv, options)) {
        return *code;
    }
    if (options.run.scene.empty()) {
        options.run.scene = FirstBuiltScene();
    }
    if (!options.headless) {
        const int code = app::RunWindowed(options.run, options.window);
        if (code != app::kNoWindow) {
            return code;
        }
        // A headless run draws no picture, so a requested screenshot ends the program here instead
        // of falling back.
        if (!options.window.screenshotPath.empty()) {
            engine::Debug::Log("no window, so no screenshot");
            return 2;
        }
    }
    return app::RunHeadless(options.run);
}
