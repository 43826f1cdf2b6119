#pragma once

#include "engine/input/DeviceBindings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class BindingDevice { Keyboard, Gamepad };

// The device layouts of content/keybindings.json:
//   {"mouseLookScale": 0.1,
//    "keyboard": {"W": "+Vertical", "Space": ["Jump", "JumpJ"], ...},
//    "gamepad": {"ButtonA": "Jump", "LeftStickY": "-Vertical", ...}}
// A target "+Axis" or "-Axis" drives that side of an axis; a plain name is
// a button.
struct KeyBindings {
    std::vector<engine::InputBinding> keyboard;
    std::vector<engine::InputBinding> gamepad;
    float mouseLookScale = 0.1f;
};

// Whether a device has a control of that name ("LeftShift", "ButtonA").
using ControlNameCheck = std::function<bool(BindingDevice, std::string_view)>;

// Reads the layouts from text. A bad entry (unknown control, a target that
// is not a name) is skipped with one log line naming file and control; a
// missing device section keeps the engine's default layout for it. False
// (out holds both default layouts) when the text is not a JSON object.
bool ParseKeyBindings(std::string_view text, const std::string& fileName,
                      const ControlNameCheck& isKnownControl, KeyBindings& out);
// ParseKeyBindings on content/keybindings.json; a missing file is logged
// and gives the default layouts.
KeyBindings LoadKeyBindings(const ControlNameCheck& isKnownControl);

} // namespace app
