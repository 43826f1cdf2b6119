/*
 * Loads state presets from JSON files and keeps each result in a process-wide cache keyed by name.
 * Find loads on the first request and answers later ones from the cache, failures included, until
 * Clear empties it.
 */
#include "framework/hub/PresetLibrary.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <map>
#include <optional>
#include <string>

namespace framework {

namespace {
// The transparent std::less<> lets Find look up a string_view without building a std::string.
std::map<std::string, std::optional<engine::reflect::Json>, std::less<>>& Cache() {
    static std::map<std::string, std::optional<engine::reflect::Json>, std::less<>> cache;
    return cache;
}

std::optional<engine::reflect::Json> Load(std::string_view name) {
    // Preset names may have folders ("player/Run") but never leave presets/.
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/' ||
        name.find('\\') != std::string_view::npos) {
        engine::Debug::LogFormat("preset '{}': not a preset name", name);
        return std::nullopt;
    }
    const std::string path =
        engine::ContentPaths::Resolve("presets/" + std::string(name) + ".json");
    std::string text;
    if (!engine::ReadTextFile(path, text)) {
        engine::Debug::LogFormat("{}: cannot read the preset", path);
        return std::nullopt;
    }
    // The last two arguments turn exceptions off, so bad input yields a discarded value, and let
    // the file contain comments.
    engine::reflect::Json json = engine::reflect::Json::parse(text, nullptr, false, true);
    if (json.is_discarded()) {
        engine::Debug::LogFormat("{}: not valid JSON", path);
        return std::nullopt;
    }
    // The object test must come first, and each contains test must precede its operator[], which
    // needs the key to exist on a const value and would insert null here.
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string() ||
        !json.contains("fields") || !json["fields"].is_object()) {
        engine::Debug::LogFormat("{}: a preset needs \"type\" and \"fields\"", path);
        return std::nullopt;
    }
    return json;
}
} // namespace

const engine::reflect::Json* PresetLibrary::Find(std::string_view name) {
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it == cache.end()) {
        // A failed load is stored as nullopt, so a bad preset is read and logged once, not on
        // every request.
        it = cache.emplace(std::string(name), Load(name)).first;
    }
    // Map nodes don't move on insertion, so the pointer stays valid until Clear.
    return it->second ? &*it->second : nullptr;
}

void PresetLibrary::Clear() {
    Cache().clear();
}

} // namespace framework
