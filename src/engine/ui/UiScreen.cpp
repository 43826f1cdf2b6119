/*
 * Keeps the one screen size that the setter replaces and the getter copies out.
 */
#include "engine/ui/UiScreen.h"

namespace engine::ui {

namespace {
Vector2 s_ScreenSize;
} // namespace

Vector2 GetScreenSize() {
    return s_ScreenSize;
}

void SetScreenSize(Vector2 size) {
    s_ScreenSize = size;
}

} // namespace engine::ui
