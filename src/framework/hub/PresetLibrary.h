#pragma once

#include "engine/reflect/LoadContext.h"

#include <string_view>

namespace framework {

// State presets from content/presets/<name>.json, parsed once and kept.
class PresetLibrary {
public:
    // Null (with one log line naming the file) when the preset is missing,
    // does not parse, or lacks "type" and "fields".
    static const engine::reflect::Json* Find(std::string_view name);
    // Forgets parsed presets (tests that write content).
    static void Clear();
};

} // namespace framework
