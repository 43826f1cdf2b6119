/*
 * Stores an on/off state and notifies on a real change; a player's press passes the interactable
 * and active checks, then takes the same path as code.
 */
#include "engine/ui/Toggle.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine::ui {

void Toggle::SetIsOn(bool isOn) {
    if (isOn == m_IsOn) {
        return;
    }
    // Stored before the call, so handlers that read IsOn see the new state.
    m_IsOn = isOn;
    m_OnChange.Invoke(m_IsOn);
}

Connection Toggle::AddChangeHandler(std::function<void(bool)> handler) {
    return m_OnChange.Connect(std::move(handler));
}

bool Toggle::Press() {
    if (!m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    SetIsOn(!m_IsOn);
    return true;
}

void Toggle::Reflect(reflect::TypeBuilder<Toggle>& type) {
    type.Field("isOn", &Toggle::m_IsOn).Field("interactable", &Toggle::m_Interactable);
}

} // namespace engine::ui
