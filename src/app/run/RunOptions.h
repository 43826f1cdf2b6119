#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What a run of the game is asked to do, from the command line.
struct RunOptions {
    std::string scene;
    int frames = 0; // 0: the runner's default (headless 600, a window until closed)
    uint32_t seed = 0;
    std::string dataDir;   // empty: the user's data directory
    std::string inputPath; // input timeline
    std::string dumpPath;  // --dump-state output
    std::string server;    // room service HOST:PORT; empty: one inside the game
};

struct WindowRunOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Touch controls usable with the mouse (the left button is a finger).
    bool touch = false;
    // An OpenGL ES 3.0 context (what phones draw with) instead of desktop GL.
    bool gles = false;
    // The frame-time overlay starts shown (F3 switches it).
    bool frameTimes = false;
    // Written after RunOptions::frames frames, then the game exits. Such a
    // run uses the fixed 1/60 s frame of headless runs, so the picture is
    // the same every time.
    std::string screenshotPath;
    // Writes what was played as an input timeline here when the game ends.
    // Such a run also uses the fixed 1/60 s frame, so the timeline replays
    // headless to the same result.
    std::string recordInputPath;
};

inline constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
inline constexpr int kDefaultHeadlessFrames = 600;
// About 46 hours at 60 frames a second.
inline constexpr int kMaxFrames = 10'000'000;

struct CommandLineOptions {
    bool headless = false;
    RunOptions run;
    WindowRunOptions window;
};

// Reads parkour's command line. Nothing when the game should run; otherwise
// the exit code: 0 after --help, 2 after a one-line message naming the bad
// option and what it accepts.
std::optional<int> ParseRunOptions(int argc, const char* const* argv, CommandLineOptions& out);

} // namespace app
