#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

class UIController;

// The game's advertising hooks. Only the shape that the level code calls is
// here; the advertising issue fills in the bodies (SDK set-up, pacing,
// rewards). No scene holds one yet, so every caller finds no instance and
// skips its call.
class AdManager final : public engine::Component {
    PARKOUR_COMPONENT(AdManager, engine::Component)

public:
    // The one live instance; null while none exists.
    static engine::Handle<AdManager> instance;

    // Restarts since the last paced interstitial; the HUD's skip offer reads it.
    int restartCount = 0;
    // Deaths since the last paced interstitial.
    int dieCount = 0;

    static void Reflect(engine::reflect::TypeBuilder<AdManager>& type);

    // A death (respawn volume, the death screen's restart).
    void countDie();
    // A restart or a best-time run.
    void countRestart();
    // The end of a free run.
    void showTrain();
    // The death screen's rewarded skip; its completion ends the level.
    void ShowRewardDie();
    // The results window's extra star; its completion calls back into cn.
    void ShowReward(UIController* cn);
    // The menu's reward button for a reward-locked card (3 or 4).
    void ShowRewardUnlockLevel(int level);
    // The menu's multiplayer unlock button.
    void MultiplayerReward();
};

// Registers the service components.
void RegisterServiceTypes();

} // namespace game
