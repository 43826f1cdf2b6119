/*
 * Declares the command line options, binds most of them straight to fields of the caller's
 * CommandLineOptions, and lets the shared CommandLine helpers parse and check them. Rules that
 * involve two options run after the parse, once every value is known. An exit code in the result
 * means the run ends there; an empty result means the options are ready to use.
 */
#include "app/run/RunOptions.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <limits>

namespace app {

namespace Cmd = engine::CommandLine;

namespace {
// The bounds are captured by value because the check runs during the parse, after this call has
// returned. The unit is only a view, so it must refer to text that lives that long, as string
// literals do.
auto WholeNumber(int64_t min, int64_t max, std::string_view unit) {
    return [=](const std::string& text) { return Cmd::CheckWholeNumber(text, min, max, unit); };
}
} // namespace

std::optional<int> ParseRunOptions(int argc, const char* const* argv, CommandLineOptions& out) {
    CLI::App cli{"parkour: a first-person parkour game"};
    RunOptions& options = out.run;
    WindowRunOptions& window = out.window;
    // Kept as text and turned into frames after the parse; empty means --seconds was not given.
    std::string seconds;
    cli.add_flag("--headless", out.headless, "run without a window on a fixed 1/60 s frame");
    cli.add_option("--scene", options.scene,
                   "scene name from the build list, or a scene file (window: default the first)");
    // Starting the range at 1 leaves 0 free to mean that the option was not given.
    cli.add_option("--frames", options.frames, "frames to run")
        ->check(WholeNumber(1, kMaxFrames, "frames"));
    cli.add_option("--seconds", seconds, "game seconds to run (60 frames each)")
        ->check([](const std::string& text) {
            return Cmd::CheckSeconds(text, kHeadlessFrameSeconds, kMaxFrames);
        });
    // The upper bound is the largest value the uint32_t field can hold.
    cli.add_option("--seed", options.seed, "seed of the random generator")
        ->check(WholeNumber(0, std::numeric_limits<uint32_t>::max(), ""));
    cli.add_option("--data-dir", options.dataDir, "directory of the stored keys and the log");
    cli.add_option("--input", options.inputPath, "input timeline (JSON) to play");
    cli.add_option("--dump-state", options.dumpPath, "write the final state as JSON here");
    cli.add_option("--server", options.server,
                   "room service HOST:PORT for the online mode (default: one inside the game)")
        ->check([](const std::string& text) { return Cmd::CheckHostPort(text); });
    cli.add_flag("--fullscreen", window.fullscreen, "open the window full screen");
    cli.add_flag("--touch", window.touch, "touch controls, played with the mouse");
    cli.add_flag("--frame-times", window.frameTimes, "start with the frame-time overlay (F3) on");
    cli.add_flag("--gles", window.gles, "draw with OpenGL ES 3.0, as a phone does");
    cli.add_option("--width", window.width, "window width")
        ->check(WholeNumber(320, 7680, "pixels"));
    cli.add_option("--height", window.height, "window height")
        ->check(WholeNumber(240, 4320, "pixels"));
    cli.add_option("--screenshot", window.screenshotPath,
                   "render --frames frames (default 120) at 1/60 s each, write this PNG, exit");
    cli.add_option("--record-input", window.recordInputPath,
                   "write what is played as an input timeline (JSON) here; frames run at 1/60 s");
    // The options write into out while parsing, so out may be partly filled when a code is
    // returned here.
    if (std::optional<int> code = Cmd::Parse(cli, argc, argv)) {
        return code;
    }
    // --frames wins over --seconds.
    if (options.frames == 0 && !seconds.empty()) {
        // Headless frame length applies, so 2 seconds come to 120 frames.
        options.frames =
            static_cast<int>(Cmd::SecondsToFrames(seconds, kHeadlessFrameSeconds, kMaxFrames));
    }
    // Checked here rather than as a required option because a window run may leave the scene out.
    if (out.headless && options.scene.empty()) {
        engine::Debug::Log("--scene is required with --headless");
        return Cmd::kExitError;
    }
    return std::nullopt;
}

} // namespace app
