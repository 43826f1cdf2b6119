#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace game {

// A menu toggle for the gamepad scheme (a Toggle on this object). It only
// stores the choice; the next level applies it. Shown, the switch says
// whether the stored scheme is the gamepad (it may have been chosen in a
// level since).
class GamepadMenu final : public engine::Component {
    PARKOUR_COMPONENT(GamepadMenu, engine::Component)

public:
    static void Reflect(engine::reflect::TypeBuilder<GamepadMenu>& type);

    // Stores "Gamepad" when on, otherwise "Static".
    static void TurnOnGamepad(bool on);

private:
    void Awake() override;
    void OnEnable() override;
    engine::ScopedConnection m_Connection;
};

} // namespace game
