#pragma once

#include <string>
#include <string_view>

namespace platform {

// What a rewarded video does when it is shown (headless and in the window;
// in the window the player can always close it early as well).
enum class RewardedOutcome { Complete, Skip, FailToLoad };

// Behaviour of the publisher SDK stand-in, from content/platform/publisher.json.
// Times are real seconds (the fixed frame time when headless).
struct PublisherSettings {
    // 48 hexadecimal characters. Never logged, never shown.
    std::string appKey;
    bool adsEnabled = true;
    bool initFails = false;
    std::string initFailMessage = "initialisation failed";
    RewardedOutcome rewardedOutcome = RewardedOutcome::Complete;
    float initDelaySeconds = 0.5f;
    float loadDelaySeconds = 0.5f;
    float interstitialSeconds = 3.0f;
    float rewardedSeconds = 5.0f;
    // With RewardedOutcome::Skip the video closes this long after it shows.
    float skipAfterSeconds = 2.0f;
    bool useExitDialog = false;

    static constexpr const char* kPath = "platform/publisher.json";
    static constexpr float kMaxSeconds = 600.0f;

    // Reads settings JSON over the defaults. A value of the wrong kind or out
    // of range keeps its default, with one log line naming source and field.
    // False (defaults kept) when the text is not a JSON object.
    static bool Parse(std::string_view text, std::string_view source, PublisherSettings& out);
    // The content file; the defaults (and a log line) when it is missing or broken.
    static PublisherSettings Load();
};

bool IsValidApplicationKey(std::string_view key);

} // namespace platform
