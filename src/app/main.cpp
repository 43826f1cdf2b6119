#include "app/HeadlessRunner.h"

#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App cli{"parkour: a first-person parkour game"};
    app::RunOptions options;
    bool headless = false;
    cli.add_flag("--headless", headless, "run without a window on a fixed 1/60 s frame");
    cli.add_option("--scene", options.scene, "scene name from the build list, or a scene file")
        ->required();
    cli.add_option("--frames", options.frames, "frames to run")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", options.seconds, "game seconds to run")->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "seed of the random generator");
    cli.add_option("--data-dir", options.dataDir, "directory of the stored keys and the log");
    cli.add_option("--input", options.inputPath, "input timeline (JSON) to play");
    cli.add_option("--dump-state", options.dumpPath, "write the final state as JSON here");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (!headless) {
        engine::Debug::Log("no window yet: running headless");
    }
    return app::RunHeadless(options);
}
