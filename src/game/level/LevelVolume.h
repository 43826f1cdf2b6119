#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace game {

// Puts the object that carries the entering collider at a world position
// (a character capsule takes it up at its next move).
void MoveEnteringObject(engine::Collider& other, const engine::Vector3& position);

// The level manager's respawn position, or the origin without one.
engine::Vector3 CurrentSpawnPosition();

} // namespace game
