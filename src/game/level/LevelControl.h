#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <string>

namespace game {

// Wires a widget of level content to a level operation by name: a Button's
// click, a Toggle's or a Dropdown's change on this object runs `operation`
// on the matching component of `target` (this object when unset), e.g.
// {"type": "LevelControl", "target": "/HUD", "operation": "RestartLevel"}.
// An operation name that is not known is reported once when loaded.
class LevelControl final : public engine::Component {
    PARKOUR_COMPONENT(LevelControl, engine::Component)

public:
    engine::Handle<engine::GameObject> target;
    std::string operation;

    static void Reflect(engine::reflect::TypeBuilder<LevelControl>& type);

    // Runs the operation now (as the widget would). False when the operation
    // is unknown or its component is not on the target.
    bool Invoke();
    static bool IsKnownOperation(std::string_view name);

private:
    void Awake() override;
    // Leaves the widget with this component.
    engine::ScopedConnection m_Connection;
};

} // namespace game
