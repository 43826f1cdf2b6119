#include "game/services/AdManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

engine::Handle<AdManager> AdManager::instance;

void AdManager::Reflect(engine::reflect::TypeBuilder<AdManager>& type) {
    type.Field("restartCount", &AdManager::restartCount).Field("dieCount", &AdManager::dieCount);
}

// The advertising issue fills these in.
void AdManager::countDie() {}
void AdManager::countRestart() {}
void AdManager::showTrain() {}
void AdManager::ShowRewardDie() {}
void AdManager::ShowReward(UIController*) {}
void AdManager::ShowRewardUnlockLevel(int) {}
void AdManager::MultiplayerReward() {}

void RegisterServiceTypes() {
    engine::RegisterComponent<AdManager>();
}

} // namespace game
