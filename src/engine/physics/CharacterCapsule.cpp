/*
 * Moves an upright capsule by collide-and-slide and keeps its Bullet collision object in step with
 * the object's transform. A move rides the support, pushes out of overlaps, slides, may step up or
 * snap down, then commits the pose and delivers contacts. What one move leaves behind (ground,
 * support, snapping, the need to depenetrate) steers the next, and ForgetMotion clears it when the
 * position is changed from outside. CommitPose records the position and the transform version, and
 * later calls compare against them to tell the capsule's own moves from a teleport.
 */
#include "engine/physics/CharacterCapsule.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleSlide.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryCallbacks.h"
#include "engine/physics/ResizableCapsuleShape.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine {
namespace {

using physics_detail::CapsuleGeometry;
using physics_detail::CapsuleSlide;
using physics_detail::ContactList;
using physics_detail::ResizableCapsuleShape;
using physics_detail::SweepHit;

// Length of the straight part between the two round caps: height 2 and radius 0.5 give 1. The
// clamp turns a capsule no taller than its width into a sphere.
float CylinderHeight(float height, float radius) {
    return Mathf::Max(height - 2.0f * radius, 0.0f);
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return Vector3{a.x - b.x, 0, a.z - b.z}.Magnitude();
}

// Heading about the vertical axis, taken from where the rotated forward axis points in the XZ
// plane: a forward of (1, 0, 0) gives 90 degrees.
float YawOf(const Quaternion& q) {
    const Vector3 forward = q * Vector3::Forward();
    return Mathf::Atan2(forward.x, forward.z) * Mathf::Rad2Deg;
}

} // namespace

CharacterCapsule::CharacterCapsule() {
    center = {0, 1, 0};
    SetIsCapsule();
}

CharacterCapsule::~CharacterCapsule() = default;

// Scale plays no part here. SetHeight resizes the shape in place and updates m_BuiltHeight itself,
// so its changes ask for no rebuild.
bool CharacterCapsule::ShapeNeedsRebuild(const Vector3&) const {
    return radius != m_BuiltRadius || height != m_BuiltHeight;
}

std::unique_ptr<btCollisionShape> CharacterCapsule::BuildShape(const Vector3&) {
    // The clamped sizes are written back to the public fields, so ShapeNeedsRebuild compares equal
    // afterwards. Radius 0.5 with height 0.6 becomes height 1; left at 0.6 it would differ from
    // the built height every time.
    radius = Mathf::Max(radius, 1e-3f);
    height = Mathf::Max(height, 2.0f * radius);
    m_BuiltRadius = radius;
    m_BuiltHeight = height;
    m_NeedsDepenetration = true;
    return std::make_unique<ResizableCapsuleShape>(radius, CylinderHeight(height, radius));
}

// The offset turns with the object although the capsule itself stays upright. Move adds it to get
// the shape's center and subtracts it again to place the object.
Vector3 CharacterCapsule::CenterOffset() const {
    return GetTransform()->GetRotation() * center;
}

btTransform CharacterCapsule::ComputeWorldPose() const {
    // Upright whatever the object's tilt: a character stands on its feet.
    return physics_detail::MakeTranslation(GetTransform()->GetPosition() + CenterOffset());
}

bool CharacterCapsule::MovedSinceCommit() const {
    // Both sides are squared: 1e-10 stands for a distance of 1e-5 units.
    return (GetTransform()->GetPosition() - m_CommittedPosition).SqrMagnitude() > kTeleportEpsilon;
}

// m_Moving is set for as long as Move is at work, so a sync in that time is not taken for a
// teleport.
void CharacterCapsule::OnPoseSynced() {
    // Someone moved the transform: that is a teleport. A turn alone keeps
    // the ground, the contacts and the velocity.
    if (!m_Moving && MovedSinceCommit()) {
        ForgetMotion();
    }
}

void CharacterCapsule::ForgetMotion() {
    m_ContactCount = 0;
    m_Flags = CollisionFlags::None;
    m_Velocity = {};
    m_Grounded = false;
    m_SnapEnabled = false;
    m_Support = nullptr;
    m_NeedsDepenetration = true;
}

void CharacterCapsule::Teleport(const Vector3& position) {
    GetTransform()->SetPosition(position);
    ForgetMotion();
    // Comes after SetPosition because it stores the transform's current version; the next Move
    // then sees nothing changed from outside.
    CommitPose(position);
}

void CharacterCapsule::CommitPose(const Vector3& position) {
    PhysicsWorld* world = GetWorld();
    if (world == nullptr || GetCollisionObject() == nullptr) {
        return;
    }
    m_CommittedPosition = position;
    GetCollisionObject()->setWorldTransform(
        physics_detail::MakeTranslation(position + CenterOffset()));
    world->UpdateAabb(*this);
    SetSyncedVersion(GetTransform()->GetWorldVersion());
}

// Clamping the height to the segment makes points beyond its ends measure to the nearer cap
// center. With default sizes and the object at the origin the segment runs from y 0.5 to 1.5, so
// (0, 2, 0) is 0.5 away.
float CharacterCapsule::DistanceToAxis(const Vector3& point) const {
    const Vector3 mid = GetTransform()->GetPosition() + CenterOffset();
    const float half = CylinderHeight(height, radius) * 0.5f;
    const float y = Mathf::Clamp(point.y, mid.y - half, mid.y + half);
    return Vector3::Distance(point, {mid.x, y, mid.z});
}

bool CharacterCapsule::SetHeight(float newHeight) {
    newHeight = Mathf::Max(newHeight, 2.0f * radius);
    if (newHeight == height) {
        return true;
    }
    // Half the height change goes into the center, which holds the bottom still: from height 1 and
    // center 0.5 to height 2 the center becomes 1, and the bottom stays at 0.
    const Vector3 newCenter = center + Vector3{0, (newHeight - height) * 0.5f, 0};
    auto* shape = static_cast<ResizableCapsuleShape*>(GetShape());
    PhysicsWorld* world = GetWorld();
    // Only growth can run into something new. Without a world or a shape the size is just stored
    // for the next build.
    if (newHeight > height && world != nullptr && shape != nullptr) {
        if (m_ProbeShape == nullptr) {
            m_ProbeShape = std::make_unique<ResizableCapsuleShape>(radius, 0.0f);
            m_ProbeObject = std::make_unique<btCollisionObject>();
            // Bullet keeps a plain pointer to the shape, so m_ProbeShape must outlive its use by
            // m_ProbeObject. Both are made on the first growth and reused.
            m_ProbeObject->setCollisionShape(m_ProbeShape.get());
        }
        m_ProbeShape->SetSize(radius, CylinderHeight(newHeight, radius));
        const Vector3 probeCenter =
            GetTransform()->GetPosition() + GetTransform()->GetRotation() * newCenter;
        m_ProbeObject->setWorldTransform(physics_detail::MakeTranslation(probeCenter));
        // Brings moved colliders up to date first, or the test would run against their old poses.
        world->SyncMoved();
        physics_detail::PenetrationCallback blocked;
        blocked.filter.self = this;
        blocked.filter.world = world;
        blocked.query = m_ProbeObject.get();
        blocked.tolerance = 0;
        world->GetCollisionWorld().contactTest(m_ProbeObject.get(), blocked);
        if (blocked.any) {
            return false;
        }
    }
    // Reached only when the taller capsule fits, so a refusal leaves height and center untouched.
    height = newHeight;
    center = newCenter;
    if (shape != nullptr) {
        shape->SetSize(radius, CylinderHeight(height, radius));
        m_BuiltHeight = height;
        CommitPose(GetTransform()->GetPosition());
    }
    m_NeedsDepenetration = true;
    return true;
}

// m_SupportLocal is the object's position in the support's frame at the end of the last move.
// Passing it through the support's present transform shows where that spot has gone: a platform
// that slid 0.1 along x shifts shapeCenter by 0.1 along x. Only the rotation is written to the
// transform here; Move sets the position at its end.
void CharacterCapsule::RideSupport(Vector3& shapeCenter) {
    Collider* support = m_Support.Get();
    if (support == nullptr || !support->IsUsable() || support->GetKinematicBody() == nullptr) {
        m_Support = nullptr;
        return;
    }
    const Transform* carrier = support->GetTransform();
    Transform* self = GetTransform();
    const Vector3 carried = carrier->TransformPoint(m_SupportLocal);
    // Only the heading is passed on, not a tilt. The difference may wrap without harm: from 179 to
    // -179 it is -358, the same turn as 2.
    const float yaw = YawOf(carrier->GetRotation()) - YawOf(m_SupportRotation);
    const Vector3 position = self->GetPosition();
    if (yaw != 0) {
        self->SetRotation(Quaternion::AngleAxis(yaw, Vector3::Up()) * self->GetRotation());
    }
    shapeCenter += carried - position;
    // The ride is applied without a sweep, so it may have carried the capsule into a wall.
    m_NeedsDepenetration = true;
}

// Only ground with a KinematicBody is remembered. Other ground, or none, clears the support, and
// the next move rides nothing.
void CharacterCapsule::RememberSupport(Collider* ground, const Vector3& position) {
    if (ground == nullptr || ground->GetKinematicBody() == nullptr) {
        m_Support = nullptr;
        return;
    }
    m_Support = ground;
    m_SupportLocal = ground->GetTransform()->InverseTransformPoint(position);
    m_SupportRotation = ground->GetTransform()->GetRotation();
}

CollisionFlags CharacterCapsule::Move(const Vector3& delta) {
    PhysicsWorld* world = GetWorld();
    auto* shape = static_cast<ResizableCapsuleShape*>(GetShape());
    if (world == nullptr || shape == nullptr || !IsActiveAndEnabled() || m_Moving) {
        return CollisionFlags::None;
    }
    Transform* transform = GetTransform();
    // The version says that the transform changed, MovedSinceCommit that its position did. This
    // has to run before the old ground and support are used below.
    if (transform->GetWorldVersion() != GetSyncedVersion() && MovedSinceCommit()) {
        ForgetMotion();
    }
    world->SyncMoved();
    m_Moving = true;

    const Vector3 startPosition = transform->GetPosition();
    Vector3 c = startPosition + CenterOffset();
    const bool wasGrounded = m_Grounded;
    const bool rising = delta.y > 1e-6f;
    if (rising) {
        // Keeps a jump from being pulled back down; a move that ends grounded turns snapping on
        // again.
        m_SnapEnabled = false;
    }
    RideSupport(c);

    CapsuleGeometry geometry;
    geometry.radius = radius;
    geometry.halfCylinder = CylinderHeight(height, radius) * 0.5f;
    geometry.skin = Mathf::Max(skinWidth, 1e-4f);
    // Compared as the upward part of a surface normal: a limit of 45 gives cos(45.01), about
    // 0.70698. The extra 0.01 degree admits a slope lying right at the limit.
    geometry.minWalkableY = Mathf::Cos((slopeLimit + 0.01f) * Mathf::Deg2Rad);
    CapsuleSlide slide(*world, *this, *shape, *GetCollisionObject(), geometry);

    // Only after something that may have put the capsule inside a collider:
    // a teleport, a resize, a ride, or a collider changing next to it.
    if (m_NeedsDepenetration) {
        // Stays set when the push-out does not succeed, so the next move tries again.
        m_NeedsDepenetration = !slide.Depenetrate(c);
    }
    // Every sweep below starts within the move, a step up and a snap down of
    // here; sweeps beyond that fall back to the world's own.
    const float around = Mathf::Max(stepOffset, 2.0f * geometry.skin);
    // With the default sizes and a delta of 0.1 this gathers within 0.1 + 0.6 + 0.08 + 0.01 = 0.79
    // units.
    slide.GatherCandidates(c, delta.Magnitude() + 2.0f * around + 4.0f * geometry.skin + 0.01f);

    CapsuleSlide::Pass plain;
    slide.Slide(c, delta, rising, plain);
    const CapsuleSlide::Pass* chosen = &plain;

    // Step up: only from the ground, only when walking into something, and
    // only onto walkable ground that gets us further than sliding did.
    CapsuleSlide::Pass stepped;
    const Vector3 horizontal{delta.x, 0, delta.z};
    if (wasGrounded && !rising && plain.blocked && stepOffset > 0 &&
        horizontal.SqrMagnitude() > 1e-10f) {
        const float bottom = c.y - geometry.halfCylinder - geometry.radius;
        SweepHit up;
        // A low ceiling shortens the lift: a hit at 0.12 with skin 0.02 leaves 0.1.
        float lift = stepOffset;
        if (slide.Sweep(c, Vector3::Up(), lift, up)) {
            lift = Mathf::Max(up.distance - geometry.skin, 0.0f);
        }
        slide.Slide(c + Vector3::Up() * lift, horizontal, false, stepped);
        // Landing only lowers the lifted pass, so it gets no further than
        // that pass did: without more progress there is no need to look down
        // (a wall too tall to climb).
        const bool further =
            HorizontalDistance(stepped.center, c) > HorizontalDistance(plain.center, c) + 1e-4f;
        SweepHit down;
        // Takes back the lift, adds the fall that delta asked for and the skin: 0.3 + 0.05 + 0.02
        // = 0.37. The lifted pass was given only the horizontal part.
        const float drop = lift + Mathf::Max(-delta.y, 0.0f) + geometry.skin;
        if (further && lift > 0 && slide.Sweep(stepped.center, Vector3::Down(), drop, down) &&
            geometry.IsBelow(stepped.center, down.point) &&
            down.point.y <= bottom + stepOffset + geometry.skin && slide.IsWalkableGround(down)) {
            const Vector3 landing =
                stepped.center + Vector3::Down() * Mathf::Max(down.distance - geometry.skin, 0.0f);
            // The landing must end higher than the start; otherwise nothing was climbed and the
            // plain slide stands.
            if (landing.y > c.y + 1e-3f) {
                stepped.center = landing;
                // The landing sweep is not part of the pass's own contacts. Without this entry the
                // loop below would not see the step as ground.
                stepped.contacts.Add(down);
                chosen = &stepped;
            }
        }
    }

    Vector3 end = chosen->center;
    ContactList contacts = chosen->contacts;
    CollisionFlags flags = CollisionFlags::None;
    Collider* ground = nullptr;
    bool grounded = false;
    // Contacts are sorted by where they lie on the capsule at its end position, and the flags add
    // up: a floor and a wall give Below and Sides. With several walkable contacts the last one
    // becomes the ground.
    for (int i = 0; i < contacts.count; ++i) {
        const auto& entry = contacts.items[static_cast<size_t>(i)];
        if (geometry.IsBelow(end, entry.point)) {
            flags = flags | CollisionFlags::Below;
            if (slide.IsWalkableGround({0, entry.point, entry.normal, entry.collider})) {
                grounded = true;
                ground = entry.collider;
            }
        } else if (geometry.IsAbove(end, entry.point)) {
            flags = flags | CollisionFlags::Above;
        } else {
            flags = flags | CollisionFlags::Sides;
        }
    }

    // Stick to the ground over small drops and down slopes while walking.
    if (!grounded && wasGrounded && !rising && m_SnapEnabled) {
        SweepHit down;
        const float reach = Mathf::Max(stepOffset, 2.0f * geometry.skin);
        if (slide.Sweep(end, Vector3::Down(), reach, down) && geometry.IsBelow(end, down.point) &&
            slide.IsWalkableGround(down)) {
            // Stops one skin short of the ground: a hit at 0.12 with skin 0.02 lowers the capsule
            // by 0.1.
            end += Vector3::Down() * Mathf::Max(down.distance - geometry.skin, 0.0f);
            contacts.Add(down);
            flags = flags | CollisionFlags::Below;
            grounded = true;
            ground = down.collider;
        }
    }
    if (grounded) {
        m_SnapEnabled = true;
    }

    const Vector3 endPosition = end - CenterOffset();
    transform->SetPosition(endPosition);
    CommitPose(endPosition);
    RememberSupport(grounded ? ground : nullptr, endPosition);
    const float dt = Time::GetDeltaTime();
    // startPosition was read before the ride, so the support's motion counts. A zero time step
    // gives zero velocity.
    m_Velocity = dt > 0 ? (endPosition - startPosition) / dt : Vector3{};
    m_Grounded = grounded;
    m_Flags = flags;

    const float length = delta.Magnitude();
    m_ContactCount = contacts.count;
    for (int i = 0; i < contacts.count; ++i) {
        const auto& entry = contacts.items[static_cast<size_t>(i)];
        CapsuleContact& contact = m_Contacts[static_cast<size_t>(i)];
        contact.point = entry.point;
        contact.normal = entry.normal;
        contact.collider = entry.collider;
        contact.gameObject = entry.collider->GetGameObject();
        contact.moveDirection = length > 0 ? delta / length : Vector3{};
        contact.moveLength = length;
        contact.capsule = this;
        // The handle lets DeliverContacts notice a collider destroyed by an earlier callback,
        // which the plain pointer in the contact cannot show.
        m_ContactHandles[static_cast<size_t>(i)] = entry.collider;
    }
    // Cleared before delivery, or a Move from a callback would return at once. The results are
    // already stored by then, so callbacks read finished state.
    m_Moving = false;
    DeliverContacts();
    return flags;
}

void CharacterCapsule::DeliverContacts() {
    // Copy the count: a callback may move this capsule again.
    const int count = m_ContactCount;
    const auto& components = GetGameObject()->Components();
    // Both bounds matter after a nested move: if 3 contacts shrink to 1 the loop stops early, and
    // if they grow to 5 it still ends at 3.
    for (int i = 0; i < count && i < m_ContactCount; ++i) {
        if (m_ContactHandles[static_cast<size_t>(i)].Get() == nullptr) {
            continue;
        }
        // A copy, because a nested move overwrites m_Contacts while the remaining components still
        // have to hear this contact.
        const CapsuleContact contact = m_Contacts[static_cast<size_t>(i)];
        // Indexed, with the size read each round, since a callback may change the component list.
        for (size_t k = 0; k < components.size(); ++k) {
            if (!IsActiveAndEnabled() ||
                m_ContactHandles[static_cast<size_t>(i)].Get() == nullptr) {
                return;
            }
            Component* component = components[k].get();
            if (component->IsActiveAndEnabled()) {
                component->DispatchCapsuleContact(contact);
            }
        }
    }
}

} // namespace engine
