/*
 * Gives trigger volumes a shared way to teleport what enters them and to look up the respawn point
 * to send it to.
 */
#include "game/level/LevelVolume.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "game/level/GameManager.h"

namespace game {

void MoveEnteringObject(engine::Collider& other, const engine::Vector3& position) {
    // Moves the transform of the collider's own object, not the root of its hierarchy.
    other.GetTransform()->SetPosition(position);
}

engine::Vector3 CurrentSpawnPosition() {
    const GameManager* manager = GameManager::instance.Get();
    return manager != nullptr ? manager->spawnPosition : engine::Vector3{};
}

} // namespace game
