/*
 * Loads keyframed clips from JSON, keeps them by name and samples their curves. Find answers from
 * one shared cache, or reads and parses the file and stores the outcome, failures included.
 * Register puts a clip built in code into the same cache. Callers get plain pointers, while the
 * cache owns the clips.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>

namespace engine {

// The scan stops at the first key later than time, so it relies on times in rising order and on
// values being as long as times.
Vector3 AnimationCurve::Sample(float time) const {
    if (times.empty()) {
        return {};
    }
    if (time <= times.front()) {
        return values.front();
    }
    for (size_t i = 1; i < times.size(); ++i) {
        if (time < times[i]) {
            const float span = times[i] - times[i - 1];
            // For keys at 1 and 3, a time of 1.5 gives t = 0.25.
            const float t = span > 0.0f ? (time - times[i - 1]) / span : 1.0f;
            return Vector3::Lerp(values[i - 1], values[i], t);
        }
    }
    return values.back();
}

namespace {
// A null entry records a load that failed. std::less<> lets find take a string_view without
// building a string.
std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> cache;
    return cache;
}

// Fills clip as it reads and stops at the first error, so on false the clip may be half filled and
// Find discards it.
bool ParseClip(const nlohmann::json& json, AnimationClip& clip, std::string& error) {
    if (!json.is_object() || !json.contains("length") || !json["length"].is_number()) {
        error = "needs a \"length\" in seconds";
        return false;
    }
    clip.length = json["length"].get<float>();
    if (json.contains("loop")) {
        if (!json["loop"].is_boolean()) {
            error = "\"loop\" is true or false";
            return false;
        }
        clip.loop = json["loop"].get<bool>();
    }
    if (!json.contains("curves")) {
        return true;
    }
    if (!json["curves"].is_array()) {
        error = "\"curves\" is a list";
        return false;
    }
    for (const auto& item : json["curves"]) {
        AnimationCurve curve;
        if (!item.is_object() || !item.contains("keys") || !item["keys"].is_array()) {
            error = "a curve needs \"keys\"";
            return false;
        }
        // Checked first because value() throws when a member is there with another type; an absent
        // one takes the default.
        if ((item.contains("path") && !item["path"].is_string()) ||
            (item.contains("property") && !item["property"].is_string())) {
            error = "a curve's \"path\" and \"property\" are strings";
            return false;
        }
        curve.path = item.value("path", std::string());
        const std::string property = item.value("property", std::string("position"));
        if (property == "position") {
            curve.property = AnimationCurve::Property::Position;
        } else if (property == "rotation") {
            curve.property = AnimationCurve::Property::Rotation;
        } else if (property == "scale") {
            curve.property = AnimationCurve::Property::Scale;
        } else {
            error = "unknown curve property '" + property + "'";
            return false;
        }
        for (const auto& key : item["keys"]) {
            if (!key.is_array() || key.size() != 4 || !key[0].is_number() || !key[1].is_number() ||
                !key[2].is_number() || !key[3].is_number()) {
                error = "a key is [time, x, y, z]";
                return false;
            }
            // One key feeds both lists, which keeps them equally long: [0.5, 0, 1, 0] adds the
            // time 0.5 and the value (0, 1, 0).
            curve.times.push_back(key[0].get<float>());
            curve.values.push_back({key[1].get<float>(), key[2].get<float>(), key[3].get<float>()});
        }
        clip.curves.push_back(std::move(curve));
    }
    return true;
}
} // namespace

const AnimationClip* AnimationClip::Find(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) {
        // Null here means an earlier attempt failed: the file is not read again and nothing more
        // is logged until Register or ClearCache changes the entry.
        return it->second.get();
    }
    std::unique_ptr<AnimationClip> clip;
    if (!ContentPaths::IsSafeName(name)) {
        Debug::LogFormat("animation '{}': not a clip name", name);
    } else {
        const std::string path = ContentPaths::Resolve("animations/" + std::string(name) + ".json");
        std::string text;
        if (!ReadTextFile(path, text)) {
            Debug::LogFormat("{}: cannot read the animation", path);
        } else {
            // The flags turn exceptions off and allow comments in the file. A syntax error yields
            // a discarded value, ParseClip is not run, and error keeps its first text.
            const auto json = nlohmann::json::parse(text, nullptr, false, true);
            auto parsed = std::make_unique<AnimationClip>();
            parsed->name = std::string(name);
            std::string error = "not valid JSON";
            if (!json.is_discarded() && ParseClip(json, *parsed, error)) {
                clip = std::move(parsed);
            } else {
                Debug::LogFormat("{}: {}", path, error);
            }
        }
    }
    // Taken before the move; moving a unique_ptr leaves the clip at the same address, so the
    // pointer holds.
    const AnimationClip* result = clip.get();
    cache.emplace(std::string(name), std::move(clip));
    return result;
}

const AnimationClip* AnimationClip::Register(AnimationClip clip) {
    auto owned = std::make_unique<AnimationClip>(std::move(clip));
    const AnimationClip* result = owned.get();
    // A new name creates a null slot and a failed Find left one, so in both cases there is nothing
    // to retire.
    std::unique_ptr<AnimationClip>& slot = Cache()[owned->name];
    if (slot != nullptr) {
        // Animations may still play the old one: keep it alive.
        static std::vector<std::unique_ptr<AnimationClip>> retired;
        retired.push_back(std::move(slot));
    }
    slot = std::move(owned);
    return result;
}

// Destroys the cached clips, so pointers from Find and Register go stale: no Animation may still
// be playing one. Names that failed to load get a fresh try.
void AnimationClip::ClearCache() {
    Cache().clear();
}

} // namespace engine
