/*
 * Registers a body with the current world while enabled and derives its velocity from how far its
 * transform moved between steps.
 */
#include "engine/physics/KinematicBody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

void KinematicBody::RecordStep(float deltaTime) {
    const Vector3 position = GetTransform()->GetPosition();
    m_Velocity = m_HasLast && deltaTime > 0 ? (position - m_LastPosition) / deltaTime : Vector3{};
    m_LastPosition = position;
    m_HasLast = true;
}

void KinematicBody::OnEnable() {
    // Drops the position from before a disable, so the first step afterwards records zero velocity
    // instead of a jump.
    m_HasLast = false;
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddKinematicBody(*this);
    }
}

void KinematicBody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->RemoveKinematicBody(*this);
    }
}

} // namespace engine
