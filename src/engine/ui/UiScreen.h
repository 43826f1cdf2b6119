#pragma once

#include "engine/math/Vector2.h"

namespace engine::ui {

// The size in pixels of the screen the widgets are laid out on, as the
// runner last reported it (the window's drawable size, or the headless
// screen). Zero until a runner reports one. Game code that turns the
// pointer into widget places reads it.
Vector2 GetScreenSize();
void SetScreenSize(Vector2 size);

} // namespace engine::ui
