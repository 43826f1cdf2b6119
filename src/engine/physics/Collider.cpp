/*
 * Ties a collider's time in the physics world to its component's life: it joins the current world
 * when enabled and leaves when disabled or destroyed. The leaving paths check m_World first, so
 * they do nothing for a collider that is in no world. Ignore pairs are dropped only on destruction
 * and so outlast a disable.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (m_World != nullptr) {
        m_World->Remove(*this);
    }
    // The current world is looked up again because a disabled collider can still hold ignore pairs
    // while its own m_World is null.
    if (m_IgnoreCount > 0 && PhysicsWorld::Current() != nullptr) {
        PhysicsWorld::Current()->ForgetIgnorePairs(*this);
    }
}

KinematicBody* Collider::GetKinematicBody() const {
    return m_Kinematic.Get();
}

bool Collider::IsUsable() const {
    return m_WorldIndex >= 0 && IsActiveAndEnabled() && !IsBeingDestroyed();
}

bool Collider::IsBeingDestroyed() const {
    if (IsDestroyRequested()) {
        return true;
    }
    // Destroy marks only the object asked for; its children go with it.
    for (const Transform* t = GetTransform(); t != nullptr; t = t->GetParent()) {
        if (t->GetGameObject()->IsDestroyRequested()) {
            return true;
        }
    }
    return false;
}

btTransform Collider::ComputeWorldPose() const {
    const Transform* t = GetTransform();
    // Scale reaches the center through TransformPoint; the shape's own size is left to BuildShape.
    return physics_detail::MakeTransform(t->TransformPoint(center), t->GetRotation());
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->Add(*this);
    }
}

void Collider::OnDisable() {
    if (m_World != nullptr) {
        m_World->Remove(*this);
    }
}

void Collider::OnDestroy() {
    if (m_World != nullptr) {
        m_World->Remove(*this);
    }
    if (m_IgnoreCount > 0 && PhysicsWorld::Current() != nullptr) {
        PhysicsWorld::Current()->ForgetIgnorePairs(*this);
    }
}

} // namespace engine
