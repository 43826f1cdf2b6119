#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace game {

// A menu toggle for the gamepad scheme (a Toggle on this object). It only
// stores the choice; the next level applies it.
class GamepadMenu final : public engine::Component {
    PARKOUR_COMPONENT(GamepadMenu, engine::Component)

public:
    static void Reflect(engine::reflect::TypeBuilder<GamepadMenu>& type);

    // Stores "Gamepad" when on, otherwise "Static".
    static void TurnOnGamepad(bool on);

private:
    void Awake() override;
    engine::ScopedConnection m_Connection;
};

} // namespace game
