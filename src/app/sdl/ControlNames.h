#pragma once

#include "app/run/KeyBindingsFile.h"

#include <SDL.h>

#include <string_view>

namespace app {

// Our names of SDL's keys, mouse buttons and game controller controls, as
// key binding files use them. Null for a control we do not bind.
const char* KeyName(SDL_Scancode scancode);
const char* MouseButtonName(Uint8 button);
const char* GamepadButtonName(SDL_GameControllerButton button);
const char* GamepadAxisName(SDL_GameControllerAxis axis);

bool IsKnownControl(BindingDevice device, std::string_view name);

} // namespace app
