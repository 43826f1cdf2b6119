#pragma once

#include "app/run/HeadlessRunner.h"

#include <string>

namespace app {

struct WindowRunOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Touch controls usable with the mouse (the left button is a finger).
    bool touch = false;
    // Written after RunOptions::frames frames, then the game exits. Such a
    // run uses the fixed 1/60 s frame of headless runs, so the picture is
    // the same every time.
    std::string screenshotPath;
};

// RunWindowed's result when no window can be opened (no display, no GL):
// the caller runs headless instead.
inline constexpr int kNoWindow = -1;

// Runs the game in a window until it is closed (or for options.frames
// frames when given). Exit codes as RunHeadless, or kNoWindow.
int RunWindowed(const RunOptions& options, const WindowRunOptions& window);

} // namespace app
