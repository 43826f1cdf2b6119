#pragma once

namespace framework {

// Moves the engine's time scale toward a target, one step per call (call
// it once per frame): each step closes frame duration x 60 x speed of the
// remaining gap, never passing the target.
class TimeFade {
public:
    static void Step(float target, float speed);
};

} // namespace framework
