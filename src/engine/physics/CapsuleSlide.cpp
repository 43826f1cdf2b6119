#include "engine/physics/CapsuleSlide.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryCallbacks.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>

namespace engine::physics_detail {
namespace {

constexpr int kDepenetrationIterations = 4;
// Extra distance left after pushing out of an overlap.
constexpr float kDepenetrationSlop = 1e-3f;
constexpr float kPlaneEpsilon = 1e-5f;
// Where the ground under an edge contact is sampled.
constexpr float kSurfaceProbeInset = 0.02f;
constexpr float kSurfaceProbeRise = 0.05f;

Vector3 Clip(const Vector3& v, const Vector3& n) {
    const float into = Vector3::Dot(v, n);
    return into < 0 ? v - n * into : v;
}

} // namespace

void ContactList::Add(const SweepHit& hit) {
    for (int i = 0; i < count; ++i) {
        if (items[static_cast<size_t>(i)].collider == hit.collider) {
            return;
        }
    }
    if (count < static_cast<int>(items.size())) {
        items[static_cast<size_t>(count++)] = Entry{hit.point, hit.normal, hit.collider};
    }
}

CapsuleSlide::CapsuleSlide(PhysicsWorld& world, const Collider& self, btConvexShape& shape,
                           btCollisionObject& object, const CapsuleGeometry& geometry)
    : m_World(world), m_Self(self), m_Shape(shape), m_Object(object), m_Geometry(geometry) {}

bool CapsuleSlide::Sweep(const Vector3& center, const Vector3& dir, float length,
                         SweepHit& hit) const {
    ClosestSweepCallback callback;
    callback.filter.self = &m_Self;
    callback.filter.world = &m_World;
    callback.direction = ToBt(dir);
    m_World.GetCollisionWorld().convexSweepTest(&m_Shape, MakeTranslation(center),
                                                MakeTranslation(center + dir * length), callback);
    if (callback.object == nullptr) {
        return false;
    }
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = FromBt(callback.point);
    hit.normal = FromBt(callback.normal).Normalized();
    hit.collider = ColliderOf(callback.object);
    return hit.normal.SqrMagnitude() > 0.5f;
}

bool CapsuleSlide::IsWalkableGround(const SweepHit& hit) const {
    if (m_Geometry.IsWalkable(hit.normal)) {
        return true;
    }
    if (hit.normal.y <= 0 || hit.collider == nullptr) {
        return false;
    }
    const Vector3 inward = -Vector3{hit.normal.x, 0, hit.normal.z}.Normalized();
    ClosestRayCallback callback;
    callback.filter.self = &m_Self;
    callback.filter.world = &m_World;
    callback.from =
        ToBt(hit.point + inward * kSurfaceProbeInset + Vector3::Up() * kSurfaceProbeRise);
    callback.to = callback.from - btVector3(0, 2 * kSurfaceProbeRise, 0);
    m_World.GetCollisionWorld().rayTest(callback.from, callback.to, callback);
    return callback.object != nullptr && ColliderOf(callback.object) == hit.collider &&
           m_Geometry.IsWalkable(FromBt(callback.normal).Normalized());
}

bool CapsuleSlide::Depenetrate(Vector3& center) const {
    bool moved = false;
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        m_Object.setWorldTransform(MakeTranslation(center));
        PenetrationCallback callback;
        callback.filter.self = &m_Self;
        callback.filter.world = &m_World;
        callback.query = &m_Object;
        m_World.GetCollisionWorld().contactTest(&m_Object, callback);
        if (!callback.any) {
            break;
        }
        const Vector3 push = FromBt(callback.push);
        center += push + push.Normalized() * kDepenetrationSlop;
        moved = true;
    }
    return moved;
}

void CapsuleSlide::Slide(const Vector3& start, const Vector3& motion, bool rising,
                         Pass& pass) const {
    pass.center = start;
    pass.blocked = false;
    pass.contacts.count = 0;
    const float total = motion.Magnitude();
    if (total < 1e-6f) {
        return;
    }
    const Vector3 original = motion / total;
    const float maxStep = Mathf::Max(m_Geometry.radius, 0.01f);
    std::array<Vector3, 3> planes{};
    int planeCount = 0;
    int hits = 0;
    // Free sub-moves do not count as iterations, but the loop stays bounded.
    int budget = CharacterCapsule::kMaxSlideIterations + 1 + static_cast<int>(total / maxStep);
    Vector3 remaining = motion;
    Vector3& center = pass.center;
    while (budget-- > 0 && remaining.SqrMagnitude() > 1e-12f) {
        const float distance = remaining.Magnitude();
        const Vector3 dir = remaining / distance;
        const float step = Mathf::Min(distance, maxStep);
        // Look a skin further than the step, so a contact within the skin
        // is seen before the capsule gets closer than that.
        SweepHit hit;
        const bool found = Sweep(center, dir, step + m_Geometry.skin, hit);
        const float approach = found ? -Vector3::Dot(dir, hit.normal) : 0.0f;
        const float gap = found ? hit.distance * approach : 0.0f;
        const float reach = approach > 1e-6f ? (gap - m_Geometry.skin) / approach : 0.0f;
        if (!found || reach >= step) {
            center += dir * step;
            remaining -= dir * step;
            continue;
        }
        // Stop so that the gap along the normal is the skin. Walking skims
        // the ground at a glancing angle and may end up closer than that:
        // lift back to the skin, or the next sweeps start touching and stall
        // on mesh seams. Walls are left alone (pushing off one wall in a
        // corner pushes into the other).
        const float travel = Mathf::Max(reach, 0.0f);
        if (reach < 0 && approach > 1e-6f && m_Geometry.IsWalkable(hit.normal)) {
            center += hit.normal * (m_Geometry.skin - gap);
        }
        center += dir * travel;
        remaining = dir * (distance - travel);
        pass.contacts.Add(hit);

        Vector3 n = hit.normal;
        const bool walkable = m_Geometry.IsWalkable(n);
        if (!walkable && n.y > -0.1f) {
            pass.blocked = true;
        }
        if (!walkable && !rising && n.y > 0 && Clip(remaining, n).y > 0) {
            // Too steep to climb: treat it as a wall.
            const Vector3 flat{n.x, 0, n.z};
            if (flat.SqrMagnitude() > 1e-6f) {
                n = flat.Normalized();
            }
        }

        bool known = false;
        for (int i = 0; i < planeCount; ++i) {
            known = known || Vector3::Dot(planes[static_cast<size_t>(i)], n) > 0.999f;
        }
        if (!known) {
            if (planeCount == 3) {
                break;
            }
            planes[static_cast<size_t>(planeCount++)] = n;
        }
        Vector3 v = Clip(remaining, n);
        for (int i = 0; i < planeCount; ++i) {
            const Vector3& p = planes[static_cast<size_t>(i)];
            if (Vector3::Dot(p, n) > 0.999f || Vector3::Dot(v, p) >= -kPlaneEpsilon) {
                continue;
            }
            // Two planes: only the crease between them is left.
            const Vector3 crease = Vector3::Cross(n, p).Normalized();
            v = crease * Vector3::Dot(remaining, crease);
            for (int k = 0; k < planeCount; ++k) {
                const Vector3& q = planes[static_cast<size_t>(k)];
                if (k != i && Vector3::Dot(q, n) <= 0.999f && Vector3::Dot(v, q) < -kPlaneEpsilon) {
                    v = Vector3{};
                }
            }
            break;
        }
        if (Vector3::Dot(v, original) <= 0 || ++hits >= CharacterCapsule::kMaxSlideIterations) {
            break;
        }
        remaining = v;
    }
}

} // namespace engine::physics_detail
