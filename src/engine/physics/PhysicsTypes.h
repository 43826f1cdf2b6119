#pragma once

namespace engine {

// Registers the collider, kinematic body and character capsule components.
void RegisterPhysicsTypes();

} // namespace engine
