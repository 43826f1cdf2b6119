/*
 * Passes each physics component type to RegisterComponent in one call, with the Collider base
 * ahead of MeshCollider and CharacterCapsule, which derive from it; a further type needs its own
 * line.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterComponent<Collider>();
    RegisterComponent<BoxCollider>();
    RegisterComponent<SphereCollider>();
    RegisterComponent<CapsuleCollider>();
    RegisterComponent<MeshCollider>();
    RegisterComponent<CharacterCapsule>();
    RegisterComponent<KinematicBody>();
}

} // namespace engine
