/*
 * Reads the key bindings file over the engine's default layouts. LoadKeyBindings fetches the text,
 * ParseKeyBindings sets the defaults and walks the two device sections, and ParseDevice and
 * ParseTarget turn a section's controls into bindings. Bad input is logged and dropped in the
 * smallest piece that holds it: a name, a control, a section or the whole file. Which control
 * names exist is decided by the caller's check.
 */
#include "app/run/KeyBindingsFile.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {
using Json = nlohmann::json;

const char* DeviceName(BindingDevice device) {
    return device == BindingDevice::Keyboard ? "keyboard" : "gamepad";
}

// Splits an optional sign from the name: "+Move" gives axisSign 1 and target "Move", while "Jump"
// gives axisSign 0, which marks a button. An empty or blank name, or a sign alone, returns false
// and leaves the target unset.
bool ParseTarget(const std::string& text, engine::InputBinding& binding) {
    std::string_view name = text;
    binding.axisSign = 0.0f;
    if (!name.empty() && (name.front() == '+' || name.front() == '-')) {
        binding.axisSign = name.front() == '+' ? 1.0f : -1.0f;
        name.remove_prefix(1);
    }
    if (name.empty() || name.find_first_not_of(' ') == std::string_view::npos) {
        return false;
    }
    binding.target = std::string(name);
    return true;
}

void ParseDevice(const Json& section, BindingDevice device, const std::string& fileName,
                 const ControlNameCheck& isKnownControl, std::vector<engine::InputBinding>& out) {
    // A section in the file replaces the default layout instead of merging with it, so an empty
    // object leaves the device without bindings.
    out.clear();
    for (const auto& [control, targets] : section.items()) {
        const std::string where = fileName + ": " + DeviceName(device) + " \"" + control + "\"";
        if (!isKnownControl(device, control)) {
            engine::Debug::Log(where + ": no such control, skipped");
            continue;
        }
        std::vector<std::string> names;
        if (targets.is_string()) {
            names.push_back(targets.get<std::string>());
        } else if (targets.is_array()) {
            for (const Json& target : targets) {
                // An element that is not a string becomes an empty name, which ParseTarget
                // refuses, so it is logged while its neighbours still count.
                names.push_back(target.is_string() ? target.get<std::string>() : std::string());
            }
        }
        // Reached by an empty array and by a value that is neither string nor array, such as a
        // number.
        if (names.empty()) {
            engine::Debug::Log(where + ": expected a button or axis name, skipped");
            continue;
        }
        // One control may feed several targets: ["Jump", "+Move"] adds two bindings for the same
        // control.
        for (const std::string& name : names) {
            engine::InputBinding binding;
            binding.control = control;
            if (!ParseTarget(name, binding)) {
                engine::Debug::Log(where + ": \"" + name +
                                   "\" is not a button or axis name, skipped");
                continue;
            }
            out.push_back(std::move(binding));
        }
    }
}
} // namespace

// Returns false only when the text is not a JSON object, and out then holds the full defaults,
// ready to use. Smaller faults are logged and still return true.
bool ParseKeyBindings(std::string_view text, const std::string& fileName,
                      const ControlNameCheck& isKnownControl, KeyBindings& out) {
    out = KeyBindings{};
    out.keyboard = engine::DefaultKeyboardBindings();
    out.gamepad = engine::DefaultGamepadBindings();
    // With exceptions off, a syntax error yields a discarded value, which is not an object, so the
    // next test covers both broken text and a wrong top-level type.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) {
        engine::Debug::Log(fileName + ": not a key binding file, using the default layouts");
        return false;
    }
    if (const auto it = root.find("mouseLookScale"); it != root.end()) {
        if (it->is_number() && it->get<double>() > 0.0) {
            out.mouseLookScale = it->get<float>();
        } else {
            engine::Debug::Log(fileName + ": mouseLookScale must be a positive number, kept " +
                               std::to_string(out.mouseLookScale));
        }
    }
    const std::pair<const char*, BindingDevice> sections[] = {{"keyboard", BindingDevice::Keyboard},
                                                              {"gamepad", BindingDevice::Gamepad}};
    for (const auto& [key, device] : sections) {
        // A reference into out: ParseDevice rewrites the layout in place, and the two branches
        // that only log leave the defaults standing.
        auto& bindings = device == BindingDevice::Keyboard ? out.keyboard : out.gamepad;
        const auto it = root.find(key);
        if (it == root.end()) {
            engine::Debug::Log(fileName + ": no " + key + " layout, using the default one");
        } else if (!it->is_object()) {
            engine::Debug::Log(fileName + ": " + key +
                               " must map controls to names, using the default layout");
        } else {
            ParseDevice(*it, device, fileName, isKnownControl, bindings);
        }
    }
    return true;
}

KeyBindings LoadKeyBindings(const ControlNameCheck& isKnownControl) {
    const std::string path = engine::ContentPaths::Resolve("keybindings.json");
    std::string text;
    KeyBindings bindings;
    if (!engine::ReadTextFile(path, text)) {
        engine::Debug::Log(path + ": cannot read the key bindings, using the default layouts");
        bindings.keyboard = engine::DefaultKeyboardBindings();
        bindings.gamepad = engine::DefaultGamepadBindings();
        return bindings;
    }
    // The result can be ignored, because on failure bindings already holds the defaults and the
    // reason is logged.
    ParseKeyBindings(text, path, isKnownControl, bindings);
    return bindings;
}

} // namespace app
