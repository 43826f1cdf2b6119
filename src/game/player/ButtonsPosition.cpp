/*
 * Moves on-screen controls in three stages that can all run in one call: grab, move, then release.
 * The grab fixes an offset that later moves subtract, and canmove carries the drag from frame to
 * frame. Hit testing takes the pointer in screen pixels, while the drag arithmetic works in canvas
 * units.
 */
#include "game/player/ButtonsPosition.h"

#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "game/player/ManagerButtonsPos.h"

namespace game {

void ButtonsPosition::Reflect(engine::reflect::TypeBuilder<ButtonsPosition>& type) {
    type.Field("cam", &ButtonsPosition::cam);
}

void ButtonsPosition::Update() {
    Drag(engine::Input::GetPointerPosition(), engine::Input::GetPointerDown(),
         engine::Input::GetPointer(), engine::Input::GetPointerUp(), engine::ui::GetScreenSize());
}

void ButtonsPosition::Drag(engine::Vector2 pointer, bool pressed, bool held, bool released,
                           engine::Vector2 screenSize) {
    if (pressed) {
        engine::GameObject* grabbed = HandleAt(pointer, screenSize);
        // A press on empty space clears hit but leaves obj on the last grabbed handle; canmove
        // gates the move.
        hit = grabbed;
        if (grabbed != nullptr) {
            obj = grabbed;
            center = LayoutPosition(*grabbed);
            touchPos = ToCanvas(pointer, screenSize);
            offsetPos = touchPos - center;
            canmove = true;
        }
    }
    if (held && canmove) {
        if (engine::GameObject* grabbed = obj.Get()) {
            touchPos = ToCanvas(pointer, screenSize);
            // Grabbed at (110, 55) with its place at (100, 50), the offset is (10, 5); a pointer
            // at (150, 80) then gives (140, 75).
            newGOcenter = touchPos - offsetPos;
            SetLayoutPosition(*grabbed, newGOcenter);
        }
    }
    // Comes after the move, so a release frame that still counts as held saves the final place.
    if (released) {
        canmove = false;
        if (ManagerButtonsPos* manager = ManagerButtonsPos::Instance.Get()) {
            manager->SavePos();
        }
    }
}

engine::GameObject* ButtonsPosition::HandleAt(engine::Vector2 pointer,
                                              engine::Vector2 screenSize) const {
    const auto& children = GetTransform()->Children();
    // The last child draws on top, so it is grabbed first.
    for (size_t i = children.size(); i > 0; --i) {
        engine::GameObject* child = children[i - 1]->GetGameObject();
        if (child->ActiveInHierarchy() &&
            engine::ui::ComputeScreenRect(*child, screenSize).Contains(pointer)) {
            return child;
        }
    }
    return nullptr;
}

engine::Vector2 ButtonsPosition::ToCanvas(engine::Vector2 pointer, engine::Vector2 screenSize) {
    if (cam.Get() == nullptr) {
        cam = GetComponentInParent<engine::ui::Canvas>();
    }
    const engine::ui::Canvas* canvas = cam.Get();
    // At scale 2 a pointer at (300, 200) becomes (150, 100); without a canvas, pixels pass through
    // unchanged.
    const float scale = canvas != nullptr ? canvas->ScaleFactor(screenSize) : 1.0f;
    return {pointer.x / scale, pointer.y / scale};
}

} // namespace game
