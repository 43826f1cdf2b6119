/*
 * Maps layer numbers to names through one shared table, filled from JSON at the first lookup.
 * LoadTable starts from the built-in names and lays the file's entries over them. ResetTable
 * returns to the built-ins and makes the next lookup load again.
 */
#include "engine/physics/Layers.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

namespace engine::Layers {
namespace {

struct Table {
    std::array<std::string, kCount> names;
    bool loaded = false;
};

Table& GetTable() {
    static Table table;
    return table;
}

void SetBuiltIn(Table& table) {
    table.names.fill({});
    table.names[kDefault] = "Default";
    table.names[kIgnoreRaycast] = "IgnoreRaycast";
    table.names[kWater] = "Water";
}

// The whole key must be a number in range: "7" passes, while "7a", "32" and an empty key do not.
bool ParseIndex(const std::string& key, int& out) {
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0 && out < kCount;
}

} // namespace

bool LoadTable(const std::string& path) {
    Table& table = GetTable();
    // Set before reading, so a missing or broken file leaves the built-in names and is not tried
    // again at each lookup.
    table.loaded = true;
    SetBuiltIn(table);
    std::string text;
    if (!ReadTextFile(path, text)) {
        Debug::LogFormat("{}: cannot read the layer table", path);
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("layers") ||
        !json["layers"].is_object()) {
        Debug::LogFormat("{}: the layer table is not an object with \"layers\"", path);
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : json["layers"].items()) {
        int index = 0;
        if (!ParseIndex(key, index) || !value.is_string()) {
            Debug::LogFormat("{}: layer \"{}\" is not a number 0..31 with a name", path, key);
            // A bad entry is skipped and makes the result false, but the other entries still
            // apply.
            ok = false;
            continue;
        }
        table.names[static_cast<size_t>(index)] = value.get<std::string>();
    }
    return ok;
}

void EnsureLoaded() {
    if (!GetTable().loaded) {
        LoadTable(ContentPaths::Resolve("layers.json"));
    }
}

int NameToLayer(std::string_view name) {
    EnsureLoaded();
    const Table& table = GetTable();
    for (int i = 0; i < kCount; ++i) {
        // Unnamed layers hold empty strings, so an empty name would otherwise match the first of
        // them. Of two equal names the lower number wins.
        if (!name.empty() && table.names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerToName(int layer) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kEmpty;
    if (layer < 0 || layer >= kCount) {
        return kEmpty;
    }
    EnsureLoaded();
    return GetTable().names[static_cast<size_t>(layer)];
}

void ResetTable() {
    Table& table = GetTable();
    SetBuiltIn(table);
    table.loaded = false;
}

} // namespace engine::Layers
