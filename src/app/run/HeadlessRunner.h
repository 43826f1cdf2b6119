#pragma once

#include "app/run/RunOptions.h"

namespace app {

// The screen a headless run lays its canvases out on: a timeline's pointer
// positions are pixels of it (the window's default size).
inline constexpr float kHeadlessScreenWidth = 1280.0f;
inline constexpr float kHeadlessScreenHeight = 720.0f;

// Runs the game without a window on a fixed 1/60 s frame, the input from the
// timeline alone. Returns the exit code: 0 after the frames ran, 2 for an
// unknown scene, a bad file or a data directory that cannot be made; the
// message is on the debug log.
int RunHeadless(const RunOptions& options);

} // namespace app
