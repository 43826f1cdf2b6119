/*
 * Handles objects that enter a fall or kill volume, either by teleporting them to the current
 * respawn position or by killing their damage handler.
 */
#include "game/level/RespawnVolumes.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "framework/DamageHandler.h"
#include "game/level/LevelVolume.h"
#include "game/services/AdManager.h"

namespace game {

void SpawnerTransform::OnTriggerEnter(engine::Collider& other) {
    MoveEnteringObject(other, CurrentSpawnPosition());
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->countDie();
    }
}

void KillZone::Reflect(engine::reflect::TypeBuilder<KillZone>& type) {
    type.Field("isFreeRun", &KillZone::isFreeRun);
}

void KillZone::OnTriggerEnter(engine::Collider& other) {
    if (isFreeRun) {
        // Unlike SpawnerTransform, this path reports no death to the AdManager.
        MoveEnteringObject(other, CurrentSpawnPosition());
        return;
    }
    // The damage handler may sit on another branch than the collider that entered, so the search
    // starts at the root. Nothing happens when there is none.
    engine::GameObject* root = other.GetTransform()->GetRoot()->GetGameObject();
    if (auto* damage = root->GetComponentInChildren<framework::DamageHandler>()) {
        damage->Die();
    }
}

} // namespace game
