/*
 * Records input as a list of changes. The constructors fix which names are watched, Sample
 * compares their state with the last stored values and keeps an entry when something differs, and
 * ToJson and Write turn the entries into a timeline file. Entries build on earlier ones, so frames
 * must be sampled in order.
 */
#include "app/run/InputRecorder.h"

#include "engine/input/InputSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace app {

namespace {
// Three decimals: a stick's tiny jitter would otherwise write every frame.
float Rounded(float value) {
    // For example, 0.1234 becomes 0.123.
    return std::round(value * 1000.0f) / 1000.0f;
}
} // namespace

InputRecorder::InputRecorder(const KeyBindings& bindings) {
    std::set<std::string> buttons;
    std::set<std::string> axes;
    // The sets drop duplicates, so a name bound on both devices is sampled once. A binding with
    // axisSign 0 feeds a button, any other sign an axis.
    for (const auto* layout : {&bindings.keyboard, &bindings.gamepad}) {
        for (const engine::InputBinding& binding : *layout) {
            (binding.axisSign == 0.0f ? buttons : axes).insert(binding.target);
        }
    }
    // The mouse look feeds these without a binding line.
    axes.insert("Mouse X");
    axes.insert("Mouse Y");
    m_Buttons.assign(buttons.begin(), buttons.end());
    m_Axes.assign(axes.begin(), axes.end());
}

InputRecorder::InputRecorder(std::vector<std::string> buttons, std::vector<std::string> axes)
    : m_Buttons(std::move(buttons)), m_Axes(std::move(axes)) {}

void InputRecorder::Sample(int frame) {
    Entry entry;
    entry.frame = frame;
    for (const std::string& name : m_Buttons) {
        const bool held = engine::Input::GetButton(name);
        auto it = m_LastButtons.find(name);
        // A name not seen yet counts as released, so its first stored change is a press. A button
        // held during frames 3 to 5 gives true at frame 3 and false at frame 6.
        if ((it == m_LastButtons.end() && held) ||
            (it != m_LastButtons.end() && it->second != held)) {
            entry.buttons[name] = held;
            m_LastButtons[name] = held;
        }
    }
    for (const std::string& name : m_Axes) {
        const float value = Rounded(engine::Input::GetAxisRaw(name));
        auto it = m_LastAxes.find(name);
        // Zero is the assumed starting value. Both sides are already rounded, so comparing them
        // exactly is fine: a move from 0.5001 to 0.5003 reads 0.5 twice and stores nothing.
        if ((it == m_LastAxes.end() && value != 0.0f) ||
            (it != m_LastAxes.end() && it->second != value)) {
            entry.axes[name] = value;
            m_LastAxes[name] = value;
        }
    }
    const engine::Vector2 at = engine::Input::GetPointerPosition();
    const float pointer[3] = {std::round(at.x), std::round(at.y),
                              engine::Input::GetPointer() ? 1.0f : 0.0f};
    // Position in whole pixels and the press flag are compared together, and a change in one
    // stores all three. The starting state is 0, 0, not pressed.
    if (!std::equal(pointer, pointer + 3, m_LastPointer)) {
        entry.hasPointer = true;
        std::copy(pointer, pointer + 3, entry.pointer);
        std::copy(pointer, pointer + 3, m_LastPointer);
    }
    if (!entry.buttons.empty() || !entry.axes.empty() || entry.hasPointer) {
        m_Entries.push_back(std::move(entry));
    }
}

std::string InputRecorder::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    // This element carries no input, so a recording without changes is still an array with one
    // entry.
    out.push_back({{"comment", "recorded with --record-input"}, {"frame", 0}});
    for (const Entry& e : m_Entries) {
        nlohmann::json j = {{"frame", e.frame}};
        if (!e.buttons.empty()) {
            j["buttons"] = e.buttons;
        }
        if (!e.axes.empty()) {
            j["axes"] = e.axes;
        }
        if (e.hasPointer) {
            // The press flag was kept as 1 or 0 beside the coordinates and becomes a JSON boolean
            // again here.
            j["pointer"] = {e.pointer[0], e.pointer[1], e.pointer[2] != 0.0f};
        }
        out.push_back(std::move(j));
    }
    return out.dump(1) + "\n";
}

bool InputRecorder::Write(const std::string& path, std::string& error) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ToJson();
    // Closing flushes the buffered text, so a write that fails only then is still caught by the
    // test below, as is a file that never opened.
    file.close();
    if (!file) {
        error = path + ": cannot write the recorded input";
        return false;
    }
    return true;
}

} // namespace app
