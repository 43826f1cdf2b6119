#pragma once

#include "engine/reflect/LoadContext.h"

#include <string>

namespace engine::ui {

// One scripted player action on a widget, found by object path: how the
// headless runner and scenario tests press buttons and fill in forms. The
// widget's own checks apply (interactable, enabled, active), as for a player.
// A path is "/Root/Child" (finds hidden objects too) or a name (active only).
//   {"click": path}                   Button::Click
//   {"press": path}                   Toggle::Press
//   {"set": path, "value": number}    Slider (value in its range)
//   {"select": path, "value": n|text} Dropdown by index, PopupList by index or item text
//   {"type": path, "value": text}     InputField: focus, then type (a "\n" submits a line)
//   {"submit": path}                  InputField::Submit
struct UiCommand {
    std::string action;
    std::string path;
    reflect::Json value;
};

// False with a message naming what is wrong when json is not a command.
bool ParseUiCommand(const reflect::Json& json, UiCommand& out, std::string& error);
// False with a message (no such object, no such widget on it, the widget
// refused, a value of the wrong kind); the scene is left as it was then.
bool RunUiCommand(const UiCommand& command, std::string& error);

} // namespace engine::ui
