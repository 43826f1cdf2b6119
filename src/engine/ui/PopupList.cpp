/*
 * Remembers a picked item by its text rather than its position, so editing the items leaves the
 * value alone. Select turns an index into text and passes it to SetValue, which stores it,
 * refreshes the optional label and then notifies. Setting the current value again does nothing.
 */
#include "engine/ui/PopupList.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"

namespace engine::ui {

void PopupList::SetValue(std::string_view value) {
    if (value == m_Value) {
        return;
    }
    SetValueWithoutNotify(value);
    // Handlers get their own copy: one of them may set the value again.
    const std::string current = m_Value;
    m_OnChange.Invoke(current);
}

void PopupList::SetValueWithoutNotify(std::string_view value) {
    m_Value.assign(value);
    RefreshLabel();
}

// Searches afresh on each call and returns the first match: with items A, B, A, picking index 2
// still reports 0.
int PopupList::GetIndex() const {
    for (size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i] == m_Value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PopupList::SetTextLabel(Text* label) {
    m_TextLabel.Reset(label);
    RefreshLabel();
}

void PopupList::RefreshLabel() {
    if (Text* label = m_TextLabel.Get()) {
        label->SetText(m_Value);
    }
}

Connection PopupList::AddChangeHandler(std::function<void(const std::string&)> handler) {
    return m_OnChange.Connect(std::move(handler));
}

bool PopupList::Select(int index) {
    if (!m_Interactable || !IsActiveAndEnabled() || index < 0 ||
        index >= static_cast<int>(m_Items.size())) {
        // A refused pick leaves the value and label untouched.
        return false;
    }
    // Copy first: a handler may replace the items while it runs.
    const std::string picked = m_Items[static_cast<size_t>(index)];
    // Picking an item equal to the current value is accepted but calls no handler.
    SetValue(picked);
    return true;
}

void PopupList::Reflect(reflect::TypeBuilder<PopupList>& type) {
    type.Field("items", &PopupList::m_Items)
        .Field("value", &PopupList::m_Value)
        .Field("textLabel", &PopupList::m_TextLabel)
        .Field("interactable", &PopupList::m_Interactable);
}

} // namespace engine::ui
