#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>

namespace game {

// The game's one connection to the publisher SDK: when interstitials are
// requested and what each watched rewarded video grants. One instance lives
// for the whole app run; a copy brought by a reloaded scene removes itself.
// Callers reach it through `instance` and skip their call when it is null.
class AdManager final : public engine::Component {
    PARKOUR_COMPONENT(AdManager, engine::Component)

public:
    // The one live instance; null while none exists.
    static engine::Handle<AdManager> instance;

    // Restarts since the last paced interstitial; the HUD's skip offer reads it.
    int restartCount = 0;
    // Deaths since the last paced interstitial.
    int dieCount = 0;
    // Read from the publisher settings; never logged or shown, no call passes it.
    std::string appKey;
    bool initialized = false;
    // The multiplayer interstitial was requested in this app run.
    bool once = false;
    // The HUD waiting for the extra star (the last one that asked).
    engine::Handle<engine::Component> controller;
    // The card or skin of the last reward request.
    int levelToUnlock = 0;

    static constexpr int kPacingLimit = 3;
    // The introductory level: its free-run end shows nothing.
    static constexpr int kIntroSceneIndex = 1;

    static void Reflect(engine::reflect::TypeBuilder<AdManager>& type);

    // A death (respawn volume, the death screen's restart).
    void countDie();
    // A restart or a best-time run.
    void countRestart();
    // The end of a free run.
    void showTrain();
    // The multiplayer panel's entry: one interstitial per app run.
    void showMultiplayer();
    // The death screen's rewarded skip; its completion ends the level.
    void ShowRewardDie();
    // The results window's extra star; its completion calls back into cn.
    void ShowReward(engine::Component* cn);
    // The menu's reward button for a reward-locked card (3 or 4).
    void ShowRewardUnlockLevel(int level);
    // The skin shop's reward button for the shown skin.
    void ShowSkinReward(int skin);
    // The menu's multiplayer unlock button.
    void MultiplayerReward();

    // The grants, as a watched video runs them.
    static void GetReward();
    static void GetRewardStar(engine::Handle<engine::Component> hud);
    static void GetRewardUnlockLevel(int level);
    static void GetSkinReward(int skin);
    static void GetMultiplayerReward();

private:
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void PaceInterstitial(int counter);
    void OfferExitDialog();
    // Shows a rewarded video whose completion runs grant once.
    static void RequestRewarded(void (*grant)(int, engine::Handle<engine::Component>), int argument,
                                engine::Handle<engine::Component> hud);

    int m_SceneLoadedId = -1;
    bool m_Live = false;
};

// Registers the service components.
void RegisterServiceTypes();

} // namespace game
