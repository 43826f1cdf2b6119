#include "app/run/HeadlessRunner.h"
#include "app/run/WindowRunner.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/SceneManager.h"

#include <CLI/CLI.hpp>

#include <filesystem>

int main(int argc, char** argv) {
    CLI::App cli{"parkour: a first-person parkour game"};
    app::RunOptions options;
    app::WindowRunOptions window;
    bool headless = false;
    cli.add_flag("--headless", headless, "run without a window on a fixed 1/60 s frame");
    cli.add_option("--scene", options.scene,
                   "scene name from the build list, or a scene file (window: default the first)");
    cli.add_option("--frames", options.frames, "frames to run")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", options.seconds, "game seconds to run")->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "seed of the random generator");
    cli.add_option("--data-dir", options.dataDir, "directory of the stored keys and the log");
    cli.add_option("--input", options.inputPath, "input timeline (JSON) to play");
    cli.add_option("--dump-state", options.dumpPath, "write the final state as JSON here");
    cli.add_option("--server", options.server,
                   "room service HOST:PORT for the online mode (default: one inside the game)");
    cli.add_flag("--fullscreen", window.fullscreen, "open the window full screen");
    cli.add_flag("--touch", window.touch, "touch controls, played with the mouse");
    cli.add_option("--width", window.width, "window width")->check(CLI::Range(320, 7680));
    cli.add_option("--height", window.height, "window height")->check(CLI::Range(240, 4320));
    cli.add_option("--screenshot", window.screenshotPath,
                   "render --frames frames (default 120) at 1/60 s each, write this PNG, exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (options.scene.empty()) {
        if (headless) {
            engine::Debug::Log("--scene is required with --headless");
            return 2;
        }
        // The first scene of the build list that exists (the menu, once
        // there is one).
        engine::SceneManager::LoadBuildList();
        for (int i = 0; i < engine::SceneManager::SceneCountInBuild() && options.scene.empty();
             ++i) {
            const std::string name = engine::SceneManager::SceneNameAt(i);
            std::error_code ec;
            if (!name.empty() &&
                std::filesystem::is_regular_file(
                    engine::ContentPaths::Resolve("scenes/" + name + ".json"), ec)) {
                options.scene = name;
            }
        }
    }
    if (!headless) {
        const int code = app::RunWindowed(options, window);
        if (code != app::kNoWindow) {
            return code;
        }
        if (!window.screenshotPath.empty()) {
            engine::Debug::Log("no window, so no screenshot");
            return 2;
        }
    }
    return app::RunHeadless(options);
}
