#pragma once

#include <string>
#include <vector>

namespace engine {

// One physical control of a device mapped to a named button or to one side
// of a named axis. Keys and gamepad controls are named by the window layer
// ("W", "Space", "LeftShift", "ButtonA", "LeftStickY", ...).
struct InputBinding {
    std::string control;
    std::string target; // button or axis name
    float axisSign = 0; // 0: a button; +1/-1: drives the axis that way
};

// The desktop layout: WASD and arrows, mouse look, Space jump, Shift run,
// C crouch, right mouse zoom, F/E fun.
std::vector<InputBinding> DefaultKeyboardBindings();
// The gamepad layout: left stick moves, right stick looks, A jump, left
// stick press or B run, X crouch, left trigger zoom, Y fun. Stick Y axes
// come as the window layer reports them, growing downwards, so they drive
// "Vertical" and "Mouse Y" negatively (stick up walks forward, looks up).
std::vector<InputBinding> DefaultGamepadBindings();

} // namespace engine
