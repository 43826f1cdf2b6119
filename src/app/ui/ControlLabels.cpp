#include "app/ui/ControlLabels.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {
// The layout page lists these, in this order, with the words a player uses.
// "Move" and "Look" are the names texts use for the two pairs of axes.
struct Action {
    const char* name;
    const char* label;
};
constexpr Action kActions[] = {
    {"Move", "Move"},
    {"Look", "Look"},
    {"Jump", "Jump"},
    {"Run", "Run / dash"},
    {"Crouch", "Crouch / slide"},
    {"Zoom", "Zoom / hang"},
    {"Escape", "Pause"},
};
// The axis sides that make up Move and Look, in the order W A S D reads.
constexpr const char* kMoveSides[] = {"+Vertical", "-Horizontal", "-Vertical", "+Horizontal"};
constexpr const char* kLookSides[] = {"+Mouse X", "-Mouse X", "+Mouse Y", "-Mouse Y"};

constexpr std::pair<std::string_view, std::string_view> kReadable[] = {
    {"LeftShift", "Left Shift"},
    {"RightShift", "Right Shift"},
    {"LeftCtrl", "Left Ctrl"},
    {"RightCtrl", "Right Ctrl"},
    {"LeftAlt", "Left Alt"},
    {"RightAlt", "Right Alt"},
    {"PageUp", "Page Up"},
    {"PageDown", "Page Down"},
    {"Grave", "`"},
    {"MouseLeft", "Left mouse button"},
    {"MouseMiddle", "Middle mouse button"},
    {"MouseRight", "Right mouse button"},
    {"ButtonA", "A"},
    {"ButtonB", "B"},
    {"ButtonX", "X"},
    {"ButtonY", "Y"},
    {"LeftShoulder", "LB"},
    {"RightShoulder", "RB"},
    {"LeftTrigger", "LT"},
    {"RightTrigger", "RT"},
    {"LeftStickPress", "Left stick press"},
    {"RightStickPress", "Right stick press"},
    {"LeftStickX", "Left stick"},
    {"LeftStickY", "Left stick"},
    {"RightStickX", "Right stick"},
    {"RightStickY", "Right stick"},
    {"DpadUp", "D-pad up"},
    {"DpadDown", "D-pad down"},
    {"DpadLeft", "D-pad left"},
    {"DpadRight", "D-pad right"},
};

// Touch has no binding file: the on-screen buttons of the level HUD are
// fixed (its Dash button presses "Fun", its Hang button "Zoom").
constexpr std::pair<std::string_view, std::string_view> kTouch[] = {
    {"+Vertical", "Left stick"}, {"+Mouse X", "Drag on the right"}, {"Jump", "Jump button"},
    {"Run", "Run button"},       {"Crouch", "Slide button"},        {"Fun", "Dash button"},
    {"Zoom", "Hang button"},     {"Escape", "Pause button"},
};

// The keyboard looks with the mouse, which no binding names.
constexpr const char* kMouseLook = "Mouse";

void AddControl(std::vector<std::string>& controls, std::string control) {
    for (const std::string& c : controls) {
        if (c == control) {
            return; // a stick drives both sides of an axis
        }
    }
    controls.push_back(std::move(control));
}

std::string Join(const std::vector<std::string>& parts, std::string_view glue) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) {
            out += glue;
        }
        out += p;
    }
    return out;
}
} // namespace

std::string ReadableControl(BindingDevice, std::string_view control) {
    for (const auto& [name, readable] : kReadable) {
        if (name == control) {
            return std::string(readable);
        }
    }
    return std::string(control);
}

ControlLabels::ControlLabels(const KeyBindings& bindings) {
    const auto add = [this](ControlScheme scheme, BindingDevice device,
                            const std::vector<engine::InputBinding>& list) {
        for (const engine::InputBinding& b : list) {
            std::string target = b.target;
            if (b.axisSign != 0) {
                target.insert(target.begin(), b.axisSign > 0 ? '+' : '-');
            }
            AddControl(Controls(scheme, target), ReadableControl(device, b.control));
        }
    };
    add(ControlScheme::Keyboard, BindingDevice::Keyboard, bindings.keyboard);
    add(ControlScheme::Gamepad, BindingDevice::Gamepad, bindings.gamepad);
    for (const char* side : kLookSides) {
        std::vector<std::string>& look = Controls(ControlScheme::Keyboard, side);
        if (look.empty()) {
            look.push_back(kMouseLook);
        }
    }
    for (const auto& [target, control] : kTouch) {
        Controls(ControlScheme::Touch, std::string(target)).push_back(std::string(control));
    }
}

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
                const std::string* best = &e.controls.front();
                for (const std::string& c : e.controls) {
                    int count = 0;
                    for (const char* other : list) {
                        for (const Entry& o : entries) {
                            if (o.target == other && std::find(o.controls.begin(), o.controls.end(),
                                                               c) != o.controls.end()) {
                                ++count;
                            }
                        }
                    }
                    if (count > 1) {
                        AddControl(shared, c);
                    }
                    best = c.size() < best->size() ? &c : best;
                }
                AddControl(single, *best);
            }
        }
        out = Join(shared.empty() ? single : shared, glue);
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
            out = Join(e.controls, " or ");
            return true;
        }
    }
    return false;
}

std::string ControlLabels::Name(ControlScheme scheme, std::string_view action) const {
    std::string out;
    return Find(scheme, action, out) ? out : std::string(action);
}

std::string ControlLabels::Layout(ControlScheme scheme) const {
    std::string out;
    std::string control;
    for (const Action& a : kActions) {
        if (!Find(scheme, a.name, control)) {
            continue; // not on this device
        }
        if (!out.empty()) {
            out += '\n';
        }
        out += a.label;
        out += ": ";
        out += control;
    }
    return out;
}

std::string ControlLabels::Expand(std::string_view text, ControlScheme scheme) const {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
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
