#pragma once

#include "app/run/RunOptions.h"

namespace app {

// RunWindowed's result when no window can be opened (no display, no GL):
// the caller runs headless instead.
inline constexpr int kNoWindow = -1;

// Runs the game in a window until it is closed (or for options.frames
// frames when given). Exit codes as RunHeadless, or kNoWindow.
int RunWindowed(const RunOptions& options, const WindowRunOptions& window);

} // namespace app
