/*
 * Reads the SDK settings from JSON over values that are already in place. Load reads the content
 * file and passes its text to Parse, which checks each field on its own, so one bad value costs
 * only that field. An absent field is skipped silently, while a refused one is logged.
 */
#include "platform/PublisherSettings.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform {
namespace {

using Json = nlohmann::json;

// No conversion is made: 1 or "true" in quotes is refused like any other wrong kind.
void ReadBool(const Json& json, const char* name, std::string_view source, bool& out) {
    const auto it = json.find(name);
    if (it == json.end()) {
        return;
    }
    if (!it->is_boolean()) {
        engine::Debug::LogFormat("{}: {} must be true or false", source, name);
        return;
    }
    out = it->get<bool>();
}

void ReadSeconds(const Json& json, const char* name, std::string_view source, float& out) {
    const auto it = json.find(name);
    if (it == json.end()) {
        return;
    }
    // A value that is not a number becomes -1, so it fails the range test below and shares its log
    // line. Both 0 and 600 are accepted. The finite test is needed because NaN would pass both
    // comparisons.
    const double value = it->is_number() ? it->get<double>() : -1.0;
    if (!std::isfinite(value) || value < 0.0 || value > PublisherSettings::kMaxSeconds) {
        engine::Debug::LogFormat("{}: {} must be a number of seconds from 0 to {}", source, name,
                                 PublisherSettings::kMaxSeconds);
        return;
    }
    out = static_cast<float>(value);
}

} // namespace

// Checks the form only: exactly 48 characters, hex digits in either case. PublisherSdk::Advance
// applies the same test before it reports success.
bool IsValidApplicationKey(std::string_view key) {
    if (key.size() != 48) {
        return false;
    }
    for (char c : key) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            return false;
        }
    }
    return true;
}

bool PublisherSettings::Parse(std::string_view text, std::string_view source,
                              PublisherSettings& out) {
    // The false argument turns exceptions off, so a syntax error gives a discarded value instead
    // of a throw.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Debug::LogFormat("{}: not a JSON object; using the default SDK settings", source);
        return false;
    }
    // The kind is tested before get_ref, which throws when the value is not a string.
    if (const auto key = json.find("appKey"); key != json.end()) {
        // The value itself never reaches the log.
        if (key->is_string() && IsValidApplicationKey(key->get_ref<const std::string&>())) {
            out.appKey = key->get<std::string>();
        } else {
            engine::Debug::LogFormat("{}: appKey must be 48 hexadecimal characters", source);
        }
    }
    ReadBool(json, "adsEnabled", source, out.adsEnabled);
    ReadBool(json, "initFails", source, out.initFails);
    ReadBool(json, "useExitDialog", source, out.useExitDialog);
    if (const auto message = json.find("initFailMessage"); message != json.end()) {
        if (message->is_string()) {
            out.initFailMessage = message->get<std::string>();
        } else {
            engine::Debug::LogFormat("{}: initFailMessage must be a string", source);
        }
    }
    if (const auto outcome = json.find("rewardedOutcome"); outcome != json.end()) {
        // A value of another kind becomes an empty string, which matches none of the names and so
        // reaches the same log line. The names are case-sensitive.
        const std::string value = outcome->is_string() ? outcome->get<std::string>() : "";
        if (value == "complete") {
            out.rewardedOutcome = RewardedOutcome::Complete;
        } else if (value == "skip") {
            out.rewardedOutcome = RewardedOutcome::Skip;
        } else if (value == "failToLoad") {
            out.rewardedOutcome = RewardedOutcome::FailToLoad;
        } else {
            engine::Debug::LogFormat(
                "{}: rewardedOutcome must be \"complete\", \"skip\" or \"failToLoad\"", source);
        }
    }
    ReadSeconds(json, "initDelaySeconds", source, out.initDelaySeconds);
    ReadSeconds(json, "loadDelaySeconds", source, out.loadDelaySeconds);
    ReadSeconds(json, "interstitialSeconds", source, out.interstitialSeconds);
    ReadSeconds(json, "rewardedSeconds", source, out.rewardedSeconds);
    ReadSeconds(json, "skipAfterSeconds", source, out.skipAfterSeconds);
    // True even when single fields were refused; it only says that the text was an object.
    return true;
}

PublisherSettings PublisherSettings::Load() {
    PublisherSettings settings;
    std::string text;
    const std::string path = engine::ContentPaths::Resolve(kPath);
    if (!engine::ReadTextFile(path, text)) {
        engine::Debug::LogFormat("{}: cannot read; using the default SDK settings", kPath);
        return settings;
    }
    // The result can be ignored: on failure Parse has logged the reason and left the defaults
    // untouched.
    Parse(text, kPath, settings);
    return settings;
}

} // namespace platform
