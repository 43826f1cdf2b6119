/*
 * Builds the default binding tables as new vectors that the caller owns and may edit. A control
 * can fill several rows, as Space does for two buttons, and several controls can share one target.
 */
#include "engine/input/DeviceBindings.h"

namespace engine {

std::vector<InputBinding> DefaultKeyboardBindings() {
    return {
        {"W", "Vertical", 1},      {"Up", "Vertical", 1},      {"S", "Vertical", -1},
        {"Down", "Vertical", -1},  {"D", "Horizontal", 1},     {"Right", "Horizontal", 1},
        {"A", "Horizontal", -1},   {"Left", "Horizontal", -1}, {"Space", "Jump", 0},
        {"Space", "JumpJ", 0},     {"LeftShift", "Run", 0},    {"C", "Crouch", 0},
        {"LeftCtrl", "Crouch", 0}, {"MouseRight", "Zoom", 0},  {"F", "Fun", 0},
        {"E", "Fun", 0},
    };
}

// A stick value is already signed, so one row covers both directions: LeftStickY at -1 times the
// sign -1 gives "Vertical" +1.
std::vector<InputBinding> DefaultGamepadBindings() {
    return {
        {"ButtonA", "Jump", 0},          {"ButtonA", "JumpJ", 0},
        {"LeftStickPress", "Run", 0},    {"ButtonB", "Run", 0},
        {"ButtonX", "Crouch", 0},        {"LeftTrigger", "Zoom", 0},
        {"ButtonY", "Fun", 0},           {"LeftStickY", "Vertical", -1},
        {"LeftStickX", "Horizontal", 1}, {"RightStickX", "Mouse X", 1},
        {"RightStickY", "Mouse Y", -1},
    };
}

} // namespace engine
