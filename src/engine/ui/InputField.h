#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine::ui {

// A text input. Its text is shown through textComponent (optional; masked
// with '*' when password is on); the placeholder label (optional) is shown
// only while the text is empty. characterLimit counts characters (UTF-8 code
// points), 0 for none. A single-line input drops line breaks from what it is
// given, and a typed line break submits. Change handlers receive the new
// text, submit handlers the submitted text.
class InputField final : public Component {
    PARKOUR_COMPONENT(InputField, Component)

public:
    const std::string& GetText() const { return m_Text; }
    // From code: applies the line rule and the limit, notifies on a change.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    Text* GetPlaceholder() const { return m_Placeholder.Get(); }
    void SetPlaceholder(Text* placeholder);
    Text* GetTextComponent() const { return m_TextComponent.Get(); }
    void SetTextComponent(Text* text);

    int GetCharacterLimit() const { return m_CharacterLimit; }
    // A lower limit cuts the current text (and notifies).
    void SetCharacterLimit(int limit);
    bool IsMultiLine() const { return m_MultiLine; }
    // Going to one line drops the line breaks of the current text.
    void SetMultiLine(bool multiLine);
    bool IsPassword() const { return m_Password; }
    void SetPassword(bool password);
    bool IsInteractable() const { return m_Interactable; }
    // Taking the interactable flag away also takes the focus.
    void SetInteractable(bool interactable);

    // Focus: where typed characters go. Only an interactable, active input
    // takes it.
    bool IsFocused() const { return m_Focused; }
    bool ActivateInputField();
    void DeactivateInputField() { m_Focused = false; }

    // Characters typed by the player while focused (and interactable and
    // active); cut at the limit. In a single-line input a line break
    // submits instead and ends the typed text. True when it was accepted.
    bool Type(std::string_view typed);
    // Removes the last character while focused. True when one was removed.
    bool Backspace();
    // Reports the text to the submit handlers while interactable, enabled
    // and active (from the enter key, a send button or code).
    bool Submit();

    Connection AddChangeHandler(std::function<void(const std::string&)> handler);
    Connection AddSubmitHandler(std::function<void(const std::string&)> handler);

    // What the text component shows (the text, or one '*' per character).
    std::string GetDisplayText() const;

    static void Reflect(reflect::TypeBuilder<InputField>& type);

private:
    void Awake() override;
    void OnDisable() override { m_Focused = false; }
    // The line rule and the limit applied to a candidate text.
    std::string Constrain(std::string_view text) const;
    void Assign(std::string text, bool notify);
    void RefreshShown();

    Signal<const std::string&> m_OnChange;
    Signal<const std::string&> m_OnSubmit;
    std::string m_Text;
    Handle<Text> m_Placeholder;
    Handle<Text> m_TextComponent;
    int m_CharacterLimit = 0;
    bool m_MultiLine = false;
    bool m_Password = false;
    bool m_Interactable = true;
    bool m_Focused = false;
};

// Number of UTF-8 code points in text (a stray continuation byte counts as none).
size_t Utf8Length(std::string_view text);
// The longest prefix of text with at most count code points.
std::string_view Utf8Prefix(std::string_view text, size_t count);

} // namespace engine::ui
