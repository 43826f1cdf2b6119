#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

#include <functional>

namespace engine::ui {

// An on/off switch. Change handlers receive the new state.
class Toggle final : public Component {
    PARKOUR_COMPONENT(Toggle, Component)

public:
    bool IsOn() const { return m_IsOn; }
    // From code: notifies when the state changes, whatever the interactable flag.
    void SetIsOn(bool isOn);
    void SetIsOnWithoutNotify(bool isOn) { m_IsOn = isOn; }
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    Connection AddChangeHandler(std::function<void(bool)> handler);

    // A press by the player: flips the state (and notifies) only while
    // interactable, enabled and active. True when it flipped.
    bool Press();

    static void Reflect(reflect::TypeBuilder<Toggle>& type);

private:
    Signal<bool> m_OnChange;
    bool m_IsOn = false;
    bool m_Interactable = true;
};

} // namespace engine::ui
