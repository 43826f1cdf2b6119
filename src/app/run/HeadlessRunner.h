#pragma once

#include <cstdint>
#include <string>

namespace app {

struct RunOptions {
    std::string scene;
    int frames = 0;       // 0: use seconds, or the default
    double seconds = 0.0; // game seconds at time scale 1 (60 frames each)
    uint32_t seed = 0;
    std::string dataDir;   // empty: the user's data directory
    std::string inputPath; // input timeline
    std::string dumpPath;  // --dump-state output
    std::string server;    // room service HOST:PORT; empty: one inside the game
};

inline constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
inline constexpr int kDefaultHeadlessFrames = 600;

// Runs the game without a window on a fixed 1/60 s frame. Returns the exit
// code: 0 after the frames ran, 2 for an unknown scene, a bad file or a
// data directory that cannot be made; the message is on the debug log.
int RunHeadless(const RunOptions& options);

} // namespace app
