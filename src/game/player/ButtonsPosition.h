#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Canvas.h"

namespace game {

// The layout editor's drag, on the editor area: every active child of this
// object is a handle the pointer can grab. A press on a handle grabs it,
// holding moves it with the pointer (its grab offset kept), and every
// release stores the layout through ManagerButtonsPos::Instance, also when
// nothing was grabbed. Places are the handles' anchored positions
// (see LayoutPosition); the pointer is turned into canvas units.
class ButtonsPosition final : public engine::Component {
    PARKOUR_COMPONENT(ButtonsPosition, engine::Component)

public:
    bool canmove = false;
    engine::Handle<engine::ui::Canvas> cam; // the canvas that shows the handles; found when unset
    engine::Handle<engine::GameObject> obj; // the grabbed handle
    engine::Vector2 center;                 // its place at the grab
    engine::Vector2 touchPos;               // the pointer, canvas units
    engine::Vector2 offsetPos;              // pointer minus place at the grab
    engine::Vector2 newGOcenter;
    engine::Handle<engine::GameObject> hit; // what the last press landed on, or null

    static void Reflect(engine::reflect::TypeBuilder<ButtonsPosition>& type);

    // One frame of the drag for a pointer state (pixels, y up) on a screen of
    // screenSize pixels; Update feeds the engine's pointer.
    void Drag(engine::Vector2 pointer, bool pressed, bool held, bool released,
              engine::Vector2 screenSize);

private:
    void Update() override;
    engine::GameObject* HandleAt(engine::Vector2 pointer, engine::Vector2 screenSize) const;
    engine::Vector2 ToCanvas(engine::Vector2 pointer, engine::Vector2 screenSize);
};

} // namespace game
