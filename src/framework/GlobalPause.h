#pragma once

namespace framework {

// The global pause switch: game time (clocks, physics, sequences, timers)
// stops while it is on; the time scale is kept.
class GlobalPause {
public:
    static bool Get();
    static void Set(bool paused);
    static void Toggle() { Set(!Get()); }
};

} // namespace framework
