/*
 * Keeps an index into a list of options and mirrors the chosen entry's text in an optional caption
 * label. New indices pass through Clamped before the label is refreshed, and SetValue then
 * notifies the handlers if the index moved. Select checks state and range first, then hands over
 * to SetValue.
 */
#include "engine/ui/Dropdown.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"

namespace engine::ui {
namespace {
const std::string kNoCaption;
}

void Dropdown::Awake() {
    m_Value = Clamped(m_Value);
    RefreshShownValue();
}

// With 3 options, 5 becomes 2 and -1 becomes 0. An empty list also gives 0, so test for emptiness
// before indexing with the result.
int Dropdown::Clamped(int index) const {
    if (m_Options.empty() || index < 0) {
        return 0;
    }
    const int last = static_cast<int>(m_Options.size()) - 1;
    return index > last ? last : index;
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = m_CaptionText.Get()) {
        caption->SetText(GetCaption());
    }
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    m_Options = std::move(options);
    m_Value = Clamped(m_Value);
    RefreshShownValue();
}

void Dropdown::AddOption(std::string option) {
    m_Options.push_back(std::move(option));
    // Appending leaves the index valid, but a first entry changes what the caption shows.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    SetOptions({});
}

int Dropdown::GetValue() const {
    return Clamped(m_Value);
}

void Dropdown::SetValue(int index) {
    // Read clamped, so tidying an out-of-range stored index is no change: with 3 options and 7
    // stored, SetValue(2) stays silent.
    const int old = GetValue();
    SetValueWithoutNotify(index);
    if (m_Value != old) {
        m_OnChange.Invoke(m_Value);
    }
}

void Dropdown::SetValueWithoutNotify(int index) {
    m_Value = Clamped(index);
    RefreshShownValue();
}

const std::string& Dropdown::GetCaption() const {
    if (m_Options.empty()) {
        return kNoCaption;
    }
    return m_Options[static_cast<size_t>(GetValue())];
}

void Dropdown::SetCaptionText(Text* text) {
    m_CaptionText.Reset(text);
    RefreshShownValue();
}

Connection Dropdown::AddChangeHandler(std::function<void(int)> handler) {
    return m_OnChange.Connect(std::move(handler));
}

bool Dropdown::Select(int index) {
    if (!m_Interactable || !IsActiveAndEnabled() || index < 0 ||
        index >= static_cast<int>(m_Options.size())) {
        return false;
    }
    // Picking the entry already chosen is accepted too, but SetValue then calls no handler.
    SetValue(index);
    return true;
}

void Dropdown::Reflect(reflect::TypeBuilder<Dropdown>& type) {
    type.Field("options", &Dropdown::m_Options)
        .Field("value", &Dropdown::m_Value)
        .Field("captionText", &Dropdown::m_CaptionText)
        .Field("interactable", &Dropdown::m_Interactable);
}

} // namespace engine::ui
