/*
 * Holds an editable text and keeps its label and placeholder in step with it. Setters and typing
 * build a candidate, pass it through Constrain and give it to Assign, which stores it, refreshes
 * the labels and then notifies. Awake applies the same rules to the initial text without
 * notifying. Typing and deleting need focus, while Submit does not.
 */
#include "engine/ui/InputField.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"

namespace engine::ui {
namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in 0xC3 0xA9, 0xA9 & 0xC0 is
// 0x80, so only 0xC3 counts as a start.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        count += IsContinuation(c) ? 0 : 1;
    }
    return count;
}

std::string_view Utf8Prefix(std::string_view text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(text[i])) {
            // Stops at the start of the character after the last one wanted, so that one keeps its
            // continuation bytes. For the bytes a, C3, A9, b and count 2, the cut falls at i = 3.
            if (seen == count) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

void InputField::Awake() {
    m_Text = Constrain(m_Text);
    RefreshShown();
}

// Line breaks go first so that they use up none of the limit: a single-line input limited to 3
// turns "a\nbcd" into "abc".
std::string InputField::Constrain(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (m_MultiLine || !IsLineBreak(c)) {
            out.push_back(c);
        }
    }
    if (m_CharacterLimit > 0) {
        // Cut at a character boundary so a limit never splits a code point.
        out.resize(Utf8Prefix(out, static_cast<size_t>(m_CharacterLimit)).size());
    }
    return out;
}

// Expects text that already obeys the line rule and the limit. Equal text returns early, with
// neither a refresh nor a notification.
void InputField::Assign(std::string text, bool notify) {
    if (text == m_Text) {
        return;
    }
    m_Text = std::move(text);
    RefreshShown();
    if (notify) {
        // Handlers get their own copy: one of them may change the text again.
        const std::string current = m_Text;
        m_OnChange.Invoke(current);
    }
}

void InputField::RefreshShown() {
    if (Text* shown = m_TextComponent.Get()) {
        shown->SetText(GetDisplayText());
    }
    if (Text* placeholder = m_Placeholder.Get()) {
        placeholder->SetEnabled(m_Text.empty());
    }
}

void InputField::SetText(std::string_view text) {
    Assign(Constrain(text), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Assign(Constrain(text), false);
}

void InputField::SetPlaceholder(Text* placeholder) {
    m_Placeholder.Reset(placeholder);
    RefreshShown();
}

void InputField::SetTextComponent(Text* text) {
    m_TextComponent.Reset(text);
    RefreshShown();
}

void InputField::SetCharacterLimit(int limit) {
    m_CharacterLimit = limit < 0 ? 0 : limit;
    // Raising the limit does not bring back characters cut earlier.
    Assign(Constrain(m_Text), true);
}

void InputField::SetMultiLine(bool multiLine) {
    m_MultiLine = multiLine;
    Assign(Constrain(m_Text), true);
}

void InputField::SetPassword(bool password) {
    m_Password = password;
    // The text itself is unchanged, so Assign would return early and leave the label stale.
    RefreshShown();
}

void InputField::SetInteractable(bool interactable) {
    m_Interactable = interactable;
    if (!interactable) {
        m_Focused = false;
    }
}

bool InputField::ActivateInputField() {
    if (!m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    m_Focused = true;
    return true;
}

bool InputField::Type(std::string_view typed) {
    if (!m_Focused || !m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    // Only the first break counts: "hi\nyo" appends "hi", submits and discards "yo". With no
    // break, npos makes substr take everything.
    size_t lineBreak = std::string_view::npos;
    if (!m_MultiLine) {
        for (size_t i = 0; i < typed.size(); ++i) {
            if (IsLineBreak(typed[i])) {
                lineBreak = i;
                break;
            }
        }
    }
    std::string next = m_Text;
    next.append(typed.substr(0, lineBreak));
    Assign(Constrain(next), true);
    // Change handlers have already run here, so Submit sends the text as they left it, and checks
    // the state again in case they disabled the input.
    if (lineBreak != std::string_view::npos) {
        Submit();
    }
    return true;
}

bool InputField::Backspace() {
    if (!m_Focused || !m_Interactable || !IsActiveAndEnabled() || m_Text.empty()) {
        return false;
    }
    std::string next = m_Text;
    const size_t length = Utf8Length(next);
    // Text made only of stray continuation bytes has length 0 and is cleared whole. Without that
    // case, length - 1 would wrap to a huge count and remove nothing.
    next.resize(length == 0 ? 0 : Utf8Prefix(next, length - 1).size());
    Assign(std::move(next), true);
    return true;
}

bool InputField::Submit() {
    if (!m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    // A copy, so a handler that changes the text does not alter what later handlers receive.
    const std::string submitted = m_Text;
    m_OnSubmit.Invoke(submitted);
    return true;
}

Connection InputField::AddChangeHandler(std::function<void(const std::string&)> handler) {
    return m_OnChange.Connect(std::move(handler));
}

Connection InputField::AddSubmitHandler(std::function<void(const std::string&)> handler) {
    return m_OnSubmit.Connect(std::move(handler));
}

std::string InputField::GetDisplayText() const {
    if (!m_Password) {
        return m_Text;
    }
    // Counts code points rather than bytes, so a two-byte character shows one star.
    return std::string(Utf8Length(m_Text), '*');
}

void InputField::Reflect(reflect::TypeBuilder<InputField>& type) {
    type.Field("text", &InputField::m_Text)
        .Field("placeholder", &InputField::m_Placeholder)
        .Field("textComponent", &InputField::m_TextComponent)
        .Field("characterLimit", &InputField::m_CharacterLimit)
        .Field("multiLine", &InputField::m_MultiLine)
        .Field("password", &InputField::m_Password)
        .Field("interactable", &InputField::m_Interactable);
}

} // namespace engine::ui
