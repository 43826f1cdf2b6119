/*
 * Connects ad rewards to the game through plain function pointers. Each function finds its
 * receiver at the moment of the reward and does nothing when that object is absent.
 */
#include "game/menu/RewardSinks.h"

#include "engine/scene/GameObject.h"
#include "game/level/GameManager.h"
#include "game/level/UIController.h"
#include "game/menu/MenuLogic.h"
#include "game/services/AdRewardSinks.h"

namespace game {

namespace {

// Hides the death screen before the level is ended as a reward; either step still runs when the
// other's object is missing.
void FinishLevel() {
    if (UIController* hud = UIController::Instance.Get()) {
        if (engine::GameObject* dead = hud->deadScreen.Get()) {
            dead->SetActive(false);
        }
    }
    if (GameManager* manager = GameManager::instance.Get()) {
        manager->GameEndReward();
    }
}

void ExtraStar(engine::Component* hud) {
    if (auto* controller = dynamic_cast<UIController*>(hud)) {
        controller->GetRewardStar();
    }
}

void UnlockLevel() {
    if (MenuLogic* menu = MenuLogic::instance.Get()) {
        menu->UnlockLevelAds();
    }
}

void UnlockMultiplayer() {
    if (MenuLogic* menu = MenuLogic::instance.Get()) {
        menu->UnlockMpButton();
    }
}

} // namespace

void InstallRewardSinks() {
    // Starts from the current sinks and replaces four, so other members keep their values.
    AdRewardSinks sinks = GetAdRewardSinks();
    sinks.finishLevel = &FinishLevel;
    sinks.extraStar = &ExtraStar;
    sinks.unlockLevel = &UnlockLevel;
    sinks.unlockMultiplayer = &UnlockMultiplayer;
    SetAdRewardSinks(sinks);
}

} // namespace game
