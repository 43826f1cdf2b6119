#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <functional>

namespace engine::ui {

// A pressable widget. Its tint multiplies the pictures of its object when
// drawn: normalColor while interactable, disabledColor otherwise.
class Button final : public Component {
    PARKOUR_COMPONENT(Button, Component)

public:
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    Color GetNormalColor() const { return m_NormalColor; }
    void SetNormalColor(Color color) { m_NormalColor = color; }
    Color GetDisabledColor() const { return m_DisabledColor; }
    void SetDisabledColor(Color color) { m_DisabledColor = color; }
    Color GetTint() const { return m_Interactable ? m_NormalColor : m_DisabledColor; }

    // Handlers run on the main thread, in the order added, on every Click;
    // one stays until its connection is disconnected (or the button is gone).
    Connection AddClickHandler(std::function<void()> handler);

    // A press (from the pointer, a test or the headless runner). Runs the
    // handlers and returns true only while the button is interactable,
    // enabled and its object active.
    bool Click();

    static void Reflect(reflect::TypeBuilder<Button>& type);

private:
    Signal<> m_OnClick;
    bool m_Interactable = true;
    Color m_NormalColor = Color::White();
    Color m_DisabledColor{0.784f, 0.784f, 0.784f, 0.5f};
};

} // namespace engine::ui
