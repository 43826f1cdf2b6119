#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace engine::ui {

class Canvas;

// The pressable widget (Button or Toggle) drawn on top at a screen point
// (pixels, y up), or null. Canvases with a higher sorting order are on top;
// within a canvas later siblings and children draw over earlier ones. Only
// objects active in the hierarchy count; a widget that is not interactable
// still hides the ones below it.
Component* FindPressableAt(Vector2 screenPoint, Vector2 screenSize);

// Turns a pointer (mouse, first touch, the headless timeline's pointer)
// into presses: a press that starts and ends on the same widget clicks it,
// as a player expects; sliding off before letting go cancels. Call once per
// frame with the pointer's state. Allocates nothing after the first frames.
class PointerPresses {
public:
    // True on the frame a widget took a press.
    bool Update(Vector2 screenPoint, bool down, Vector2 screenSize);

private:
    std::vector<Canvas*> m_Canvases;
    // A handle: the widget may be destroyed while the pointer is down.
    Handle<Component> m_PressedOn;
    bool m_WasDown = false;
};

} // namespace engine::ui
