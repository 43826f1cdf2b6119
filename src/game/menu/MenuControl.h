#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <string>
#include <string_view>

namespace game {

// Wires a Button of the menu content to a menu operation by name: a click
// runs `operation` on the matching component of `target` (this object when
// unset), e.g. {"type": "MenuControl", "target": "/Menu", "operation":
// "MoveLeft"}. "ShowPanel" and "HidePanel" show or hide `target` itself.
// An unknown operation is reported once when loaded.
class MenuControl final : public engine::Component {
    PARKOUR_COMPONENT(MenuControl, engine::Component)

public:
    engine::Handle<engine::GameObject> target;
    std::string operation;

    static void Reflect(engine::reflect::TypeBuilder<MenuControl>& type);

    // Runs the operation now. False when it is unknown or its component is
    // not on the target.
    bool Invoke();
    static bool IsKnownOperation(std::string_view name);

private:
    void Awake() override;

    // Leaves the widget with this component.
    engine::ScopedConnection m_Connection;
};

} // namespace game
