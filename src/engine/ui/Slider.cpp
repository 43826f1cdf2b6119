/*
 * Keeps a number inside a range and tells handlers when the value read from it moves. The stored
 * number may lie outside the range, so reads go through Constrain too. Setters take the old
 * reading first, then hand it to Apply, which stores and compares.
 */
#include "engine/ui/Slider.h"

#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>

namespace engine::ui {

float Slider::Constrain(float value) const {
    const float low = Mathf::Min(m_MinValue, m_MaxValue);
    const float high = Mathf::Max(m_MinValue, m_MaxValue);
    // NaN would pass through a clamp built on comparisons, so it becomes the low end first.
    if (std::isnan(value)) {
        value = low;
    }
    value = Mathf::Clamp(value, low, high);
    if (m_WholeNumbers) {
        value = Mathf::Round(value);
    }
    return value;
}

void Slider::Apply(float newRaw, float oldValue) {
    m_Value = Constrain(newRaw);
    if (m_Value != oldValue) {
        m_OnChange.Invoke(m_Value);
    }
}

void Slider::SetValue(float value) {
    Apply(value, GetValue());
}

float Slider::GetNormalizedValue() const {
    if (m_MinValue == m_MaxValue) {
        return 0.0f;
    }
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, GetValue());
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(Mathf::Lerp(m_MinValue, m_MaxValue, normalized));
}

void Slider::SetRange(float minValue, float maxValue) {
    // Read before the bounds change, since GetValue depends on them. With value 8 in 0..10, a new
    // range 0..5 gives old 8 and new 5, so handlers get 5.
    const float old = GetValue();
    m_MinValue = minValue;
    m_MaxValue = maxValue;
    Apply(m_Value, old);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    const float old = GetValue();
    m_WholeNumbers = wholeNumbers;
    Apply(m_Value, old);
}

Connection Slider::AddChangeHandler(std::function<void(float)> handler) {
    return m_OnChange.Connect(std::move(handler));
}

bool Slider::DragTo(float normalized) {
    if (!m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    // The flags are tested here because SetValue ignores them.
    SetNormalizedValue(normalized);
    return true;
}

void Slider::Reflect(reflect::TypeBuilder<Slider>& type) {
    type.Field("minValue", &Slider::m_MinValue)
        .Field("maxValue", &Slider::m_MaxValue)
        .Field("wholeNumbers", &Slider::m_WholeNumbers)
        .Field("value", &Slider::m_Value)
        .Field("interactable", &Slider::m_Interactable);
}

} // namespace engine::ui
