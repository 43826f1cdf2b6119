#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

#include <functional>

namespace engine::ui {

// A value between minValue and maxValue (0..1 by default), optionally whole
// numbers only. The value always reads inside the range, whatever order
// content sets the fields in. Change handlers receive the new value.
class Slider final : public Component {
    PARKOUR_COMPONENT(Slider, Component)

public:
    float GetValue() const { return Constrain(m_Value); }
    // From code: clamps (and rounds to whole numbers, halves to even when
    // wholeNumbers is on), then notifies when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { m_Value = Constrain(value); }
    // Where the value lies in the range, 0..1 (0 for an empty range).
    float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);

    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    // A changed range moves the value into it and notifies when it moved.
    void SetRange(float minValue, float maxValue);
    bool GetWholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool wholeNumbers);
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    Connection AddChangeHandler(std::function<void(float)> handler);

    // A drag by the player to a point of the track (0..1): SetNormalizedValue
    // while interactable, enabled and active. True when it was accepted.
    bool DragTo(float normalized);

    static void Reflect(reflect::TypeBuilder<Slider>& type);

private:
    float Constrain(float value) const;
    // Sets the stored value and notifies when what GetValue reads changed.
    void Apply(float newRaw, float oldValue);

    Signal<float> m_OnChange;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    float m_Value = 0.0f;
    bool m_WholeNumbers = false;
    bool m_Interactable = true;
};

} // namespace engine::ui
