#pragma once

namespace engine {
class Component;
}

namespace game {

// Where the rewards land. The level and menu code link the ad hooks, so the
// hooks cannot name them back: those modules fill these in when their types
// are registered. An empty entry skips its call (the keys are still written).
struct AdRewardSinks {
    // Hides the death screen and ends the level as a three-star run.
    void (*finishLevel)() = nullptr;
    // The extra star of the results window kept by ShowReward.
    void (*extraStar)(engine::Component* hud) = nullptr;
    // The menu refreshes the reward-locked cards.
    void (*unlockLevel)() = nullptr;
    // The skin shop shows the skin's new state.
    void (*refreshSkinShop)() = nullptr;
    // The menu shows its multiplayer entry.
    void (*unlockMultiplayer)() = nullptr;
};

void SetAdRewardSinks(const AdRewardSinks& sinks);
const AdRewardSinks& GetAdRewardSinks();

} // namespace game
