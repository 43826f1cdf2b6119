#pragma once

#include "app/run/RunOptions.h"

namespace app {

// Runs the game without a window on a fixed 1/60 s frame, the input from the
// timeline alone. Returns the exit code: 0 after the frames ran, 2 for an
// unknown scene, a bad file or a data directory that cannot be made; the
// message is on the debug log.
int RunHeadless(const RunOptions& options);

} // namespace app
