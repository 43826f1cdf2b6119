#pragma once

#include "app/run/KeyBindingsFile.h"
#include "platform/StringTable.h"

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The device the player is using, as the screen should speak of it.
enum class ControlScheme { Keyboard, Gamepad, Touch };

// Player-facing names of the controls bound to the game's buttons, per
// scheme, so texts can say "Hold Left Shift" or "Hold X" instead of the
// action's name. Texts write an action in braces: "Hold {Run} to sprint";
// "{controls}" stands for the whole layout, one action a line.
class ControlLabels {
public:
    ControlLabels() = default;
    explicit ControlLabels(const KeyBindings& bindings);

    // "Left Shift", "X", "Jump button", "C or Left Ctrl"; "Move" and "Look"
    // name the axes ("W A S D", "Left stick"). The action itself when
    // nothing is bound to it.
    std::string Name(ControlScheme scheme, std::string_view action) const;
    // Every "{Action}" of text replaced by Name (an action this scheme has
    // no control for reads as its own name); an unclosed brace stays.
    std::string Expand(std::string_view text, ControlScheme scheme) const;
    // The layout of a scheme, "Action: control" one a line.
    std::string Layout(ControlScheme scheme) const;

    // Words the labels in language, from its table ("control_space" ->
    // "Leertaste"); a key the table lacks keeps the English word. False,
    // and nothing done, when they already are in that language. Until the
    // first call the labels are English.
    bool Follow(std::string_view language, const platform::StringTable& table);
    // Every string table key Follow reads.
    static std::vector<std::string_view> WordKeys();
    // Grows each time the words change, so shown texts know to fill again.
    uint32_t Revision() const { return m_Revision; }
    // The word on a touch button's face ("Run" -> "Бег"); a face the
    // table has no word for reads as given.
    const std::string& ButtonFace(const std::string& face) const;

private:
    // A button ("Run") or an axis side ("+Vertical") and the controls on
    // it, as the binding file names them ("LeftShift"), in file order.
    struct Entry {
        std::string target;
        std::vector<std::string> controls;
    };
    std::vector<std::string>& Controls(ControlScheme scheme, const std::string& target);
    bool Find(ControlScheme scheme, std::string_view action, std::string& out) const;
    // A control as the player reads it in the current words.
    std::string_view Word(std::string_view control) const;
    std::string Join(const std::vector<std::string>& controls, std::string_view glue) const;

    std::vector<Entry> m_Entries[3];        // by ControlScheme
    std::string m_Language;                 // of the words; empty: English
    std::vector<std::string> m_Words;       // by the control's place in the names table
    std::vector<std::string> m_ActionWords; // the layout's action names
    std::string m_Or;                       // " or " in the current words
    std::vector<std::string> m_FaceWords;   // by the face's place in the faces table
    uint32_t m_Revision = 0;
};

// "LeftShift" -> "Left Shift", "ButtonA" -> "A", "MouseRight" -> "Right
// mouse button": a binding file's control name as a player reads it.
std::string ReadableControl(BindingDevice device, std::string_view control);

} // namespace app
