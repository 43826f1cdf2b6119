#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/InputField.h"

#include <string>
#include <string_view>

namespace game::online {

// Wires a Button of the multiplayer content to an operation by name: a
// click runs `operation` on the matching component of `target` (this
// object when unset); `input` is the text input an operation reads.
// An unknown operation is reported once when loaded.
class NetworkControl final : public engine::Component {
    PARKOUR_COMPONENT(NetworkControl, engine::Component)

public:
    engine::Handle<engine::GameObject> target;
    std::string operation;
    engine::Handle<engine::ui::InputField> input;

    static void Reflect(engine::reflect::TypeBuilder<NetworkControl>& type);

    // False when the operation is unknown or its component is not there.
    bool Invoke();
    static bool IsKnownOperation(std::string_view name);

private:
    void Awake() override;
    engine::ScopedConnection m_Connection;
};

} // namespace game::online
