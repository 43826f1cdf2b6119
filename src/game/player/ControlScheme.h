#pragma once

#include "framework/TouchControls.h"

#include <string_view>

namespace game {

// The stored keys of the control settings.
inline constexpr const char* kControllerKey = "Controller";
inline constexpr const char* kSensitivityKey = "Sensitivity";
inline constexpr float kDefaultSensitivity = 0.3f;
// The in-level slider's 0..1 covers sensitivities 0..3.
inline constexpr float kSensitivitySliderRange = 3.0f;

// One row of the scheme table: the stored value, the panel button that
// picks it and its place on the panel, and what it does to the touch
// controls (the gamepad row leaves them to the HUD's gamepad switch).
struct ControlScheme {
    std::string_view value;
    std::string_view buttonId;
    int panelIndex;
    bool gamepad;
    framework::TouchJoystick::Type joystick;
    bool smallLookPad; // the small look pad instead of the full one
};

inline constexpr ControlScheme kControlSchemes[] = {
    {"Static", "Ver1Btn", 0, false, framework::TouchJoystick::Type::Fixed, false},
    {"Dynamic", "Ver2Btn", 1, false, framework::TouchJoystick::Type::Dynamic, false},
    {"LookPad", "Ver3Btn", 2, false, framework::TouchJoystick::Type::Fixed, true},
    {"Gamepad", "Ver4Btn", 3, true, framework::TouchJoystick::Type::Fixed, false},
};

// The row of a stored value, or none for any other text (the pause menu's
// own list writes "Static Joystick" and the like under the same key).
const ControlScheme* FindSchemeByValue(std::string_view value);
const ControlScheme* FindSchemeByButton(std::string_view buttonId);

} // namespace game
