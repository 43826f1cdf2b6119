#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <cstdint>
#include <memory>

namespace engine {

class KinematicBody;
class PhysicsWorld;

// Base of every shape in the physics world. While enabled on an active object
// it is part of the current PhysicsWorld; its pose follows its transform
// (scale included) and is brought up to date at every world step and before
// a query when the transform has moved. Field changes are picked up at the
// next world step.
class Collider : public Component {
    PARKOUR_COMPONENT(Collider, Component)

public:
    // Offset of the shape in the object's local frame.
    Vector3 center;
    // A trigger volume: never blocks, never hit by queries; reports enter,
    // stay and exit for character capsules and kinematic colliders.
    bool isTrigger = false;

    static void Reflect(reflect::TypeBuilder<Collider>& type) {
        type.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
    }

    // The object whose components hear this collider's triggers.
    GameObject* GetAttachedObject() const { return GetGameObject(); }
    // The KinematicBody on this object or an ancestor, if any (as of the
    // last world step).
    KinematicBody* GetKinematicBody() const;
    bool IsInWorld() const { return m_WorldIndex >= 0; }
    bool IsCharacterCapsule() const { return m_IsCapsule; }
    // Live, in the world and not about to be destroyed.
    bool IsUsable() const;
    // Destroy was asked for this collider, its object or an ancestor.
    bool IsBeingDestroyed() const;

    // For the world and the benchmarks; null while not in a world.
    btCollisionObject* GetCollisionObject() const { return m_Object.get(); }

    ~Collider() override;

protected:
    Collider();
    // True when the shape built for worldScale would differ from the current one.
    virtual bool ShapeNeedsRebuild(const Vector3& worldScale) const = 0;
    // Builds the shape for the given (absolute) world scale.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& worldScale) = 0;
    // Where the shape sits in the world.
    virtual btTransform ComputeWorldPose() const;
    // Called by the world after it brought this collider's pose up to date
    // from a transform that moved.
    virtual void OnPoseSynced() {}
    // Called by the world on a character capsule when a collider it can
    // collide with was added, moved or reshaped where it may now overlap it
    // (and when the capsule itself changed outside a move).
    virtual void OnNearbyChange() {}

private:
    friend class PhysicsWorld;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    std::unique_ptr<btCollisionObject> m_Object;
    std::unique_ptr<btCollisionShape> m_Shape;
    PhysicsWorld* m_World = nullptr;
    Handle<KinematicBody> m_Kinematic;
    Vector3 m_BuiltScale{1, 1, 1};
    Vector3 m_BuiltCenter;
    uint64_t m_SyncedVersion = ~uint64_t{0};
    int64_t m_LastChangeStep = 0;
    int m_WorldIndex = -1;
    int m_ActiveIndex = -1;
    int m_IgnoreCount = 0;
    bool m_BuiltTrigger = false;
    bool m_IsCapsule = false;
    bool m_IsMover = false;

protected:
    // Set by CharacterCapsule: it moves its own collision object.
    void SetIsCapsule() { m_IsCapsule = true; }
    void SetSyncedVersion(uint64_t version) { m_SyncedVersion = version; }
    uint64_t GetSyncedVersion() const { return m_SyncedVersion; }
    PhysicsWorld* GetWorld() const { return m_World; }
    btCollisionShape* GetShape() const { return m_Shape.get(); }
};

} // namespace engine
