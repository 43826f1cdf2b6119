/*
 * Translates between SDL's control codes and the names used in key binding files. The lookup
 * functions turn a code from an event into a name, or null when the control has none;
 * IsKnownControl goes the other way and tells whether a name exists for a device. Both directions
 * read the same constant tables, so a control added to a table is at once reported and accepted.
 * The names are string literals and stay valid for the whole run.
 */
#include "app/sdl/ControlNames.h"

#include <array>
#include <string>
#include <utility>

namespace app {

namespace {
struct KeyEntry {
    SDL_Scancode scancode;
    const char* name;
};

// Keys outside the three runs of letters, digits and function keys. KeyName searches this list
// last, so an entry for a key in one of those runs would have no effect.
constexpr KeyEntry kNamedKeys[] = {
    {SDL_SCANCODE_SPACE, "Space"},       {SDL_SCANCODE_RETURN, "Return"},
    {SDL_SCANCODE_ESCAPE, "Escape"},     {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},           {SDL_SCANCODE_LSHIFT, "LeftShift"},
    {SDL_SCANCODE_RSHIFT, "RightShift"}, {SDL_SCANCODE_LCTRL, "LeftCtrl"},
    {SDL_SCANCODE_RCTRL, "RightCtrl"},   {SDL_SCANCODE_LALT, "LeftAlt"},
    {SDL_SCANCODE_RALT, "RightAlt"},     {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},         {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},       {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},     {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},           {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"}, {SDL_SCANCODE_GRAVE, "Grave"},
    {SDL_SCANCODE_AC_BACK, "Back"},
};

constexpr const char* kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                      "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                      "S", "T", "U", "V", "W", "X", "Y", "Z"};
// Zero comes last because SDL numbers the digit row as on the keyboard, from 1 to 9 and then 0.
constexpr const char* kDigits[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr const char* kFunctionKeys[12] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                           "F7", "F8", "F9", "F10", "F11", "F12"};

// "Back" is also the name of a key above. The two do not clash, since a name is looked up per
// device.
constexpr std::pair<SDL_GameControllerButton, const char*> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "ButtonA"},
    {SDL_CONTROLLER_BUTTON_B, "ButtonB"},
    {SDL_CONTROLLER_BUTTON_X, "ButtonX"},
    {SDL_CONTROLLER_BUTTON_Y, "ButtonY"},
    {SDL_CONTROLLER_BUTTON_BACK, "Back"},
    {SDL_CONTROLLER_BUTTON_GUIDE, "Guide"},
    {SDL_CONTROLLER_BUTTON_START, "Start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LeftStickPress"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RightStickPress"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RightShoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "DpadUp"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DpadDown"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "DpadLeft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DpadRight"},
};

constexpr std::pair<SDL_GameControllerAxis, const char*> kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, "LeftStickX"},
    {SDL_CONTROLLER_AXIS_LEFTY, "LeftStickY"},
    {SDL_CONTROLLER_AXIS_RIGHTX, "RightStickX"},
    {SDL_CONTROLLER_AXIS_RIGHTY, "RightStickY"},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "LeftTrigger"},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "RightTrigger"},
};

// MouseButtonName picks from this by position, so the order must not change.
constexpr const char* kMouseButtons[] = {"MouseLeft", "MouseMiddle", "MouseRight"};
} // namespace

const char* KeyName(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // SDL numbers the letters in a row, so the distance from A is the index: C is 2 after A
        // and gives "C".
        return kLetters[scancode - SDL_SCANCODE_A];
    }
    // The upper bound is the 0 key, the highest code of the row: 0 lies 9 after 1 and gives "0".
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return kDigits[scancode - SDL_SCANCODE_1];
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return kFunctionKeys[scancode - SDL_SCANCODE_F1];
    }
    for (const KeyEntry& entry : kNamedKeys) {
        if (entry.scancode == scancode) {
            return entry.name;
        }
    }
    return nullptr;
}

const char* MouseButtonName(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return kMouseButtons[0];
    case SDL_BUTTON_MIDDLE:
        return kMouseButtons[1];
    case SDL_BUTTON_RIGHT:
        return kMouseButtons[2];
    default:
        return nullptr;
    }
}

const char* GamepadButtonName(SDL_GameControllerButton button) {
    for (const auto& [b, name] : kButtons) {
        if (b == button) {
            return name;
        }
    }
    // Reached for buttons not listed, such as SDL's invalid button; callers must test for null.
    return nullptr;
}

const char* GamepadAxisName(SDL_GameControllerAxis axis) {
    for (const auto& [a, name] : kAxes) {
        if (a == axis) {
            return name;
        }
    }
    return nullptr;
}

// The match is exact, including case: "Space" is known, "space" is not. Any device other than the
// gamepad is treated as keyboard and mouse together.
bool IsKnownControl(BindingDevice device, std::string_view name) {
    if (device == BindingDevice::Gamepad) {
        for (const auto& entry : kButtons) {
            if (name == entry.second) {
                return true;
            }
        }
        for (const auto& entry : kAxes) {
            if (name == entry.second) {
                return true;
            }
        }
        return false;
    }
    // Asks KeyName about every code instead of keeping a second list. SDL's first real key is A,
    // so nothing is missed by starting there.
    for (int code = SDL_SCANCODE_A; code < SDL_NUM_SCANCODES; ++code) {
        const char* key = KeyName(static_cast<SDL_Scancode>(code));
        // Most codes have no name, and comparing a string_view with null is undefined, so the null
        // test must stay in front.
        if (key != nullptr && name == key) {
            return true;
        }
    }
    for (const char* mouse : kMouseButtons) {
        if (name == mouse) {
            return true;
        }
    }
    return false;
}

} // namespace app
