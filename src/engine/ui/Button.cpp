/*
 * Passes a press on to the connected handlers if the button can take it, and registers its
 * settings by name for reflection.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine::ui {

Connection Button::AddClickHandler(std::function<void()> handler) {
    return m_OnClick.Connect(std::move(handler));
}

bool Button::Click() {
    if (!m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    // The press counts as taken even with no handler connected.
    m_OnClick.Invoke();
    return true;
}

void Button::Reflect(reflect::TypeBuilder<Button>& type) {
    type.Field("interactable", &Button::m_Interactable)
        .Field("normalColor", &Button::m_NormalColor)
        .Field("disabledColor", &Button::m_DisabledColor);
}

} // namespace engine::ui
