/*
 * Turns key bindings into the words a player reads, such as "W A S D" or "Left Shift". The
 * constructor files each binding's control under its scheme and target, and Find later picks and
 * joins them for one action; Name, Layout and Expand build on Find. Words come from the constant
 * tables in English until Follow fills parallel lists from a string table, matched by index.
 * Follow also raises a revision counter, so that callers holding finished texts can notice the
 * change.
 */
#include "app/ui/ControlLabels.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace app {

namespace {
// The layout page lists these, in this order, with the words a player uses.
// "Move" and "Look" are the names texts use for the two pairs of axes.
struct Action {
    const char* name;
    const char* label;
    const char* key; // of the label in the player's language
};
// Find is asked by name, while the layout page shows the label. m_ActionWords runs parallel to
// this table.
constexpr Action kActions[] = {
    {"Move", "Move", "control_action_move"},
    {"Look", "Look", "control_action_look"},
    {"Jump", "Jump", "control_action_jump"},
    {"Run", "Run / dash", "control_action_run"},
    {"Crouch", "Crouch / slide", "control_action_crouch"},
    {"Zoom", "Zoom / hang", "control_action_zoom"},
    {"Escape", "Pause", "control_action_escape"},
};
// The words on the touch buttons' faces.
struct Face {
    const char* english;
    const char* key;
};
// Looked up by the English word, so a button face spelled differently from these stays
// untranslated.
constexpr Face kFaces[] = {
    {"Jump", "control_face_jump"},   {"Run", "control_face_run"},   {"Dash", "control_face_dash"},
    {"Slide", "control_face_slide"}, {"Hang", "control_face_hang"},
};
// The axis sides that make up Move and Look, in the order W A S D reads.
constexpr const char* kMoveSides[] = {"+Vertical", "-Horizontal", "-Vertical", "+Horizontal"};
constexpr const char* kLookSides[] = {"+Mouse X", "-Mouse X", "+Mouse Y", "-Mouse Y"};

// A control's English name, and the string table key of its name in the
// player's language (none where every keyboard prints the same: letters,
// A, B, X, Y, LB).
struct Readable {
    std::string_view control;
    std::string_view english;
    std::string_view key;
};
// A row's place here is its index in m_Words. The X and Y rows of a stick share one name and key,
// which lets Find merge them into a single "Left stick".
constexpr Readable kReadable[] = {
    {"Space", "Space", "control_space"},
    {"Return", "Return", "control_return"},
    {"Escape", "Escape", "control_escape"},
    {"Backspace", "Backspace", "control_backspace"},
    {"Tab", "Tab", "control_tab"},
    {"LeftShift", "Left Shift", "control_left_shift"},
    {"RightShift", "Right Shift", "control_right_shift"},
    {"LeftCtrl", "Left Ctrl", "control_left_ctrl"},
    {"RightCtrl", "Right Ctrl", "control_right_ctrl"},
    {"LeftAlt", "Left Alt", "control_left_alt"},
    {"RightAlt", "Right Alt", "control_right_alt"},
    {"Up", "Up", "control_up"},
    {"Down", "Down", "control_down"},
    {"Left", "Left", "control_left"},
    {"Right", "Right", "control_right"},
    {"Insert", "Insert", "control_insert"},
    {"Delete", "Delete", "control_delete"},
    {"Home", "Home", "control_home"},
    {"End", "End", "control_end"},
    {"PageUp", "Page Up", "control_page_up"},
    {"PageDown", "Page Down", "control_page_down"},
    {"Grave", "`", ""},
    {"MouseLeft", "Left mouse button", "control_mouse_left"},
    {"MouseMiddle", "Middle mouse button", "control_mouse_middle"},
    {"MouseRight", "Right mouse button", "control_mouse_right"},
    {"ButtonA", "A", ""},
    {"ButtonB", "B", ""},
    {"ButtonX", "X", ""},
    {"ButtonY", "Y", ""},
    {"LeftShoulder", "LB", ""},
    {"RightShoulder", "RB", ""},
    {"LeftTrigger", "LT", ""},
    {"RightTrigger", "RT", ""},
    {"LeftStickPress", "Left stick press", "control_left_stick_press"},
    {"RightStickPress", "Right stick press", "control_right_stick_press"},
    {"LeftStickX", "Left stick", "control_left_stick"},
    {"LeftStickY", "Left stick", "control_left_stick"},
    {"RightStickX", "Right stick", "control_right_stick"},
    {"RightStickY", "Right stick", "control_right_stick"},
    {"DpadUp", "D-pad up", "control_dpad_up"},
    {"DpadDown", "D-pad down", "control_dpad_down"},
    {"DpadLeft", "D-pad left", "control_dpad_left"},
    {"DpadRight", "D-pad right", "control_dpad_right"},
    // The keyboard looks with the mouse, which no binding names.
    {"Mouse", "Mouse", "control_mouse"},
    // Touch has no binding file: the on-screen buttons of the level HUD
    // are fixed (its Dash button presses "Fun", its Hang button "Zoom").
    {"TouchStick", "Left stick", "control_left_stick"},
    {"TouchLook", "Drag on the right", "control_touch_look"},
    {"TouchJump", "Jump button", "control_touch_jump"},
    {"TouchRun", "Run button", "control_touch_run"},
    {"TouchSlide", "Slide button", "control_touch_slide"},
    {"TouchDash", "Dash button", "control_touch_dash"},
    {"TouchHang", "Hang button", "control_touch_hang"},
    {"TouchPause", "Pause button", "control_touch_pause"},
};
constexpr size_t kReadableCount = std::size(kReadable);
constexpr std::string_view kOrKey = "control_or";

// One side stands for the whole stick: Find needs just one bound side to name Move or Look.
constexpr std::pair<std::string_view, std::string_view> kTouch[] = {
    {"+Vertical", "TouchStick"}, {"+Mouse X", "TouchLook"}, {"Jump", "TouchJump"},
    {"Run", "TouchRun"},         {"Crouch", "TouchSlide"},  {"Fun", "TouchDash"},
    {"Zoom", "TouchHang"},       {"Escape", "TouchPause"},
};

constexpr const char* kMouseLook = "Mouse";

// Returns kReadableCount when the table has no such control, so test for that before indexing.
size_t ReadableIndex(std::string_view control) {
    for (size_t i = 0; i < kReadableCount; ++i) {
        if (kReadable[i].control == control) {
            return i;
        }
    }
    return kReadableCount;
}

void AddControl(std::vector<std::string>& controls, std::string control) {
    for (const std::string& c : controls) {
        if (c == control) {
            return; // a stick drives both sides of an axis
        }
    }
    controls.push_back(std::move(control));
}
} // namespace

// Gives the English name whatever Follow has loaded, and goes by the control's name alone.
std::string ReadableControl(BindingDevice, std::string_view control) {
    const size_t i = ReadableIndex(control);
    return std::string(i < kReadableCount ? kReadable[i].english : control);
}

ControlLabels::ControlLabels(const KeyBindings& bindings) {
    const auto add = [this](ControlScheme scheme, const std::vector<engine::InputBinding>& list) {
        for (const engine::InputBinding& b : list) {
            std::string target = b.target;
            // An axis is split into two targets: "Vertical" with sign 1 is filed as "+Vertical",
            // with -1 as "-Vertical". A sign of 0 keeps the plain name, as for "Jump".
            if (b.axisSign != 0) {
                target.insert(target.begin(), b.axisSign > 0 ? '+' : '-');
            }
            AddControl(Controls(scheme, target), b.control);
        }
    };
    add(ControlScheme::Keyboard, bindings.keyboard);
    add(ControlScheme::Gamepad, bindings.gamepad);
    for (const char* side : kLookSides) {
        // A look side reads "Mouse" only while no key is bound to it. The reference is used at
        // once, as a later Controls call may move the entries.
        std::vector<std::string>& look = Controls(ControlScheme::Keyboard, side);
        if (look.empty()) {
            look.push_back(kMouseLook);
        }
    }
    for (const auto& [target, control] : kTouch) {
        Controls(ControlScheme::Touch, std::string(target)).push_back(std::string(control));
    }
}

// The language name alone decides whether the lists are rebuilt, so a call with the same language
// costs one comparison.
bool ControlLabels::Follow(std::string_view language, const platform::StringTable& table) {
    if (language == m_Language) {
        return false;
    }
    m_Language = std::string(language);
    const auto word = [&table](std::string_view key, std::string_view english) {
        // An empty key skips the lookup and keeps the English word, as for "A" or "LB".
        const std::string* text = key.empty() ? nullptr : table.Find(key);
        return std::string(text != nullptr ? std::string_view(*text) : english);
    };
    // The lists are filled in table order, one word per row, because they are read back by the
    // row's index.
    m_Words.clear();
    for (const Readable& r : kReadable) {
        m_Words.push_back(word(r.key, r.english));
    }
    m_ActionWords.clear();
    for (const Action& a : kActions) {
        m_ActionWords.push_back(word(a.key, a.label));
    }
    m_Or = " " + word(kOrKey, "or") + " ";
    m_FaceWords.clear();
    for (const Face& f : kFaces) {
        m_FaceWords.push_back(word(f.key, f.english));
    }
    ++m_Revision;
    return true;
}

// The two axes of a stick repeat a key, so the control keys are checked for duplicates. The views
// point at constant strings and stay valid for the whole run.
std::vector<std::string_view> ControlLabels::WordKeys() {
    std::vector<std::string_view> keys{kOrKey};
    for (const Readable& r : kReadable) {
        if (!r.key.empty() && std::find(keys.begin(), keys.end(), r.key) == keys.end()) {
            keys.push_back(r.key);
        }
    }
    for (const Action& a : kActions) {
        keys.push_back(a.key);
    }
    for (const Face& f : kFaces) {
        keys.push_back(f.key);
    }
    return keys;
}

// Before the first Follow m_FaceWords is empty, the loop does not run and the face itself comes
// back. The result can thus be the argument, which must outlive it.
const std::string& ControlLabels::ButtonFace(const std::string& face) const {
    for (size_t i = 0; i < m_FaceWords.size(); ++i) {
        if (face == kFaces[i].english) {
            return m_FaceWords[i];
        }
    }
    return face;
}

// The view points into the constant table, into m_Words or at the argument itself. Keep it no
// longer than those last; Follow replaces m_Words.
std::string_view ControlLabels::Word(std::string_view control) const {
    const size_t i = ReadableIndex(control);
    if (i == kReadableCount) {
        return control; // a letter, a digit, F1: the same everywhere
    }
    return m_Words.empty() ? kReadable[i].english : std::string_view(m_Words[i]);
}

std::string ControlLabels::Join(const std::vector<std::string>& controls,
                                std::string_view glue) const {
    std::string out;
    for (const std::string& c : controls) {
        if (!out.empty()) {
            out += glue;
        }
        out += Word(c);
    }
    return out;
}

// Finds the list of a target or adds an empty one, so targets stay unique within a scheme. Adding
// may reallocate the entries, which ends references returned earlier for that scheme.
std::vector<std::string>& ControlLabels::Controls(ControlScheme scheme, const std::string& target) {
    std::vector<Entry>& entries = m_Entries[static_cast<int>(scheme)];
    for (Entry& e : entries) {
        if (e.target == target) {
            return e.controls;
        }
    }
    entries.push_back({target, {}});
    return entries.back().controls;
}

// An ordinary action joins all its controls in file order, as in "C or Left Ctrl". "Move" and
// "Look" are no targets themselves: sides gathers them from four axis directions. An entry without
// controls counts as unbound.
bool ControlLabels::Find(ControlScheme scheme, std::string_view action, std::string& out) const {
    const std::vector<Entry>& entries = m_Entries[static_cast<int>(scheme)];
    const auto sides = [&](const char* const(&list)[4], std::string_view glue) {
        // A control on two sides or more is a stick or a pad: name only
        // those ("Left stick", not "Left stick D-pad left"); keys name one
        // per side, the shortest ("W A S D", not the arrows).
        std::vector<std::string> shared;
        std::vector<std::string> single;
        for (const char* side : list) {
            for (const Entry& e : entries) {
                if (e.target != side || e.controls.empty()) {
                    continue;
                }
                // Start from the first control; only a strictly shorter word replaces it, so a tie
                // goes to the one filed first. With "W" and "Up" on "+Vertical", "W" stays.
                const std::string* best = &e.controls.front();
                for (const std::string& c : e.controls) {
                    // Counts the sides holding this control, compared by the word shown. With
                    // LeftStickY on both Vertical sides and LeftStickX on both Horizontal ones,
                    // each reads "Left stick" and the count is 4. DpadUp on "+Vertical" alone gets
                    // 1 and is not shared.
                    int count = 0;
                    for (const char* other : list) {
                        for (const Entry& o : entries) {
                            // Both axes of a stick read as one control.
                            const auto same = [&](const std::string& x) {
                                return Word(x) == Word(c);
                            };
                            if (o.target == other &&
                                std::any_of(o.controls.begin(), o.controls.end(), same)) {
                                ++count;
                            }
                        }
                    }
                    if (count > 1) {
                        AddControl(shared, c);
                    }
                    best = Word(c).size() < Word(*best).size() ? &c : best;
                }
                AddControl(single, *best);
            }
        }
        // Both sticks of a pad read the same word: name it once.
        std::vector<std::string_view> words;
        for (const std::string& c : shared.empty() ? single : shared) {
            if (std::find(words.begin(), words.end(), Word(c)) == words.end()) {
                words.push_back(Word(c));
            }
        }
        // Layout passes the same string again for each action, so old text must go first.
        out.clear();
        for (const std::string_view word : words) {
            if (!out.empty()) {
                out += glue;
            }
            out += word;
        }
        // A bound side adds to single even when shared supplies the words, so single is empty just
        // when no side is bound.
        return !single.empty();
    };
    if (action == "Move") {
        return sides(kMoveSides, " ");
    }
    if (action == "Look") {
        return sides(kLookSides, " ");
    }
    for (const Entry& e : entries) {
        if (e.target == action && !e.controls.empty()) {
            // m_Or stays empty until the first Follow, hence the English fallback.
            out = Join(e.controls, m_Or.empty() ? std::string_view(" or ") : m_Or);
            return true;
        }
    }
    return false;
}

std::string ControlLabels::Name(ControlScheme scheme, std::string_view action) const {
    std::string out;
    return Find(scheme, action, out) ? out : std::string(action);
}

// Gives lines such as "Run / dash: Left Shift", with a newline between them and none at the end.
std::string ControlLabels::Layout(ControlScheme scheme) const {
    std::string out;
    std::string control;
    for (size_t i = 0; i < std::size(kActions); ++i) {
        if (!Find(scheme, kActions[i].name, control)) {
            continue; // not on this device
        }
        if (!out.empty()) {
            out += '\n';
        }
        out += m_ActionWords.empty() ? std::string_view(kActions[i].label)
                                     : std::string_view(m_ActionWords[i]);
        out += ": ";
        out += control;
    }
    return out;
}

// Inserted words go straight to the output and are not scanned again, so a brace inside one is not
// expanded.
std::string ControlLabels::Expand(std::string_view text, ControlScheme scheme) const {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        // Without an opening brace, close takes the same npos, so the one test below covers a
        // missing brace of either kind.
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        // In "Hold {Run} to sprint" open is 5 and close is 9, so the name is the 3 characters from
        // index 6, and the scan goes on at 10.
        const std::string_view name = text.substr(open + 1, close - open - 1);
        std::string control;
        if (name == "controls") {
            out += Layout(scheme);
        } else if (Find(scheme, name, control)) {
            out += control;
        } else {
            out.append(name); // not on this device: the action's own name
        }
        at = close + 1;
    }
    return out;
}

} // namespace app
