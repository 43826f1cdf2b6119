#pragma once

#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleContact.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"

#include <array>

namespace engine {

namespace physics_detail {
class ResizableCapsuleShape;
struct CapsuleMoveState;
} // namespace physics_detail

// An upright character capsule moved by collide-and-slide. It is also a
// collider of its object (same layer): rays and sphere casts from others hit
// it, trigger volumes report it, other capsules are blocked by it. The
// object's position is the capsule's base with the default center (0, 1, 0).
// The transform's scale is not applied to the capsule.
//
// Move runs inside the physics step (the motor's FixedUpdate). After the
// move it calls OnCapsuleContact on every live component of its object,
// once per collider touched, in the order they were first touched.
// Those callbacks may move, disable or destroy anything.
class CharacterCapsule final : public Collider {
    PARKOUR_COMPONENT(CharacterCapsule, Collider)

public:
    static constexpr int kMaxContacts = 16;
    static constexpr int kMaxSlideIterations = 5;

    float height = 2.0f;
    float radius = 0.5f;
    // Highest ledge climbed while walking.
    float stepOffset = 0.3f;
    // Steepest walkable ground, degrees.
    float slopeLimit = 45.0f;
    // Gap kept between the capsule and what it touches.
    float skinWidth = 0.02f;

    CharacterCapsule();
    ~CharacterCapsule() override;

    static void Reflect(reflect::TypeBuilder<CharacterCapsule>& type) {
        type.Field("height", &CharacterCapsule::height)
            .Field("radius", &CharacterCapsule::radius)
            .Field("stepOffset", &CharacterCapsule::stepOffset)
            .Field("slopeLimit", &CharacterCapsule::slopeLimit)
            .Field("skinWidth", &CharacterCapsule::skinWidth);
    }

    // Moves by delta (world units), sliding along what it hits. Standing on
    // a kinematic body first rides along with it. Returns where it touched.
    CollisionFlags Move(const Vector3& delta);

    // A walkable contact below during the last move.
    bool IsGrounded() const { return m_Grounded; }
    CollisionFlags GetCollisionFlags() const { return m_Flags; }
    // Units per second over the last move (platform motion included).
    Vector3 GetVelocity() const { return m_Velocity; }

    float GetHeight() const { return height; }
    // Keeps the capsule's bottom where it is. Growing is refused (false)
    // when the taller capsule would overlap something, e.g. a ceiling.
    bool SetHeight(float newHeight);
    float GetRadius() const { return radius; }
    Vector3 GetCenter() const { return center; }

    // Puts the capsule at position (its object's position) with no sweep and
    // forgets contacts, ground and velocity. Setting the transform's position
    // from outside does the same at the next move or world step.
    void Teleport(const Vector3& position);

    // Distance from point to the capsule's core segment (0 on the axis).
    float DistanceToAxis(const Vector3& point) const;

    // The contacts of the last move, in delivery order.
    int GetContactCount() const { return m_ContactCount; }
    const CapsuleContact& GetContact(int index) const {
        return m_Contacts[static_cast<size_t>(index)];
    }

private:
    bool ShapeNeedsRebuild(const Vector3& worldScale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& worldScale) override;
    btTransform ComputeWorldPose() const override;
    void OnPoseSynced() override;
    void OnNearbyChange() override { m_NeedsDepenetration = true; }

    Vector3 CenterOffset() const;
    void ForgetMotion();
    void CommitPose(const Vector3& position);
    bool MovedSinceCommit() const;
    static constexpr float kTeleportEpsilon = 1e-10f;
    void RideSupport(Vector3& shapeCenter);
    void RememberSupport(Collider* ground, const Vector3& position);
    void DeliverContacts();

    std::array<CapsuleContact, kMaxContacts> m_Contacts{};
    std::array<Handle<Collider>, kMaxContacts> m_ContactHandles{};
    int m_ContactCount = 0;
    CollisionFlags m_Flags = CollisionFlags::None;
    Vector3 m_Velocity;
    bool m_Grounded = false;
    bool m_SnapEnabled = true;
    bool m_NeedsDepenetration = true;
    bool m_Moving = false;
    // Where the last move or teleport left the object: a transform change
    // that keeps it (a turn of the view) is not a teleport.
    Vector3 m_CommittedPosition;
    float m_BuiltRadius = -1;
    float m_BuiltHeight = -1;

    Handle<Collider> m_Support;
    Vector3 m_SupportLocal;
    Quaternion m_SupportRotation;

    std::unique_ptr<physics_detail::ResizableCapsuleShape> m_ProbeShape;
    std::unique_ptr<btCollisionObject> m_ProbeObject;
};

} // namespace engine
