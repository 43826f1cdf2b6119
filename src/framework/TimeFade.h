#pragma once

namespace framework {

// Moves the engine's time scale toward a target, one step per call (call
// it once per frame): each step closes frame duration x 60 x speed of the
// remaining gap, never passing the target.
class TimeFade {
public:
    static void Step(float target, float speed);
};

// The global pause switch: game time (clocks, physics, sequences, timers)
// stops while it is on; the time scale is kept.
class GlobalPause {
public:
    static bool Get();
    static void Set(bool paused);
    static void Toggle() { Set(!Get()); }
};

} // namespace framework
