/*
 * Counts pickups as the player touches them. The trigger reaches the counter through the static
 * Instance, which Start sets, so a pickup taken earlier is not added to that counter. A taken
 * pickup removes itself and leaves its effect in the scene.
 */
#include "game/level/Collectibles.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"

namespace game {

engine::Handle<CollectManager> CollectManager::Instance;

void CollectManager::Reflect(engine::reflect::TypeBuilder<CollectManager>& type) {
    type.Field("totalCount", &CollectManager::totalCount)
        .Field("levelCount", &CollectManager::levelCount)
        .Field("collectables", &CollectManager::collectables);
}

void CollectManager::Start() {
    Instance = this;
    // Replaces any value from content; empty handles in the list count too.
    levelCount = static_cast<int>(collectables.size());
}

void CollectTrigger::Reflect(engine::reflect::TypeBuilder<CollectTrigger>& type) {
    type.Field("particles", &CollectTrigger::particles);
}

void CollectTrigger::OnTriggerEnter(engine::Collider& other) {
    // The destroy check stops a second player collider from counting the same pickup twice.
    if (!other.CompareTag("Player") || GetGameObject()->IsDestroyRequested()) {
        return;
    }
    if (CollectManager* counter = CollectManager::Instance.Get()) {
        counter->totalCount += 1;
    }
    if (engine::GameObject* effect = particles.Get()) {
        // Out from under this object, so it outlives the pickup.
        effect->GetTransform()->SetParent(nullptr);
        effect->SetActive(true);
    }
    engine::Object::Destroy(GetGameObject());
}

} // namespace game
