#include "engine/physics/CapsuleSlide.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryCallbacks.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine::physics_detail {
namespace {

constexpr int kDepenetrationIterations = 4;
// Extra distance left after pushing out of an overlap.
constexpr float kDepenetrationSlop = 1e-3f;
constexpr float kPlaneEpsilon = 1e-5f;
// Where the ground under an edge contact is sampled.
constexpr float kSurfaceProbeInset = 0.02f;
constexpr float kSurfaceProbeRise = 0.05f;
// A sweep reports a hit only within a millimetre of contact: a collider
// whose bounds stay further than this from the swept shape cannot be hit.
constexpr btScalar kCullMargin = 0.005f;

Vector3 Clip(const Vector3& v, const Vector3& n) {
    const float into = Vector3::Dot(v, n);
    return into < 0 ? v - n * into : v;
}

// Collects the colliders the capsule's sweeps may see, in the order the
// broadphase would visit them during a sweep (the same tree walk).
struct CandidateCollector final : btBroadphaseAabbCallback {
    const QueryFilter* filter = nullptr;
    SweepCandidates* out = nullptr;
    bool overflow = false;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!filter->Accepts(object)) {
            return true;
        }
        if (out->count == SweepCandidates::kCapacity) {
            overflow = true;
            return true;
        }
        SweepCandidates::Entry& entry = out->items[static_cast<size_t>(out->count++)];
        entry.object = object;
        // The world's broadphase is a btDbvtBroadphase (PhysicsWorld).
        entry.proxy = static_cast<const btDbvtProxy*>(proxy);
        object->getCollisionShape()->getAabb(object->getWorldTransform(), entry.min, entry.max);
        return true;
    }
};

bool Contains(const btVector3& outerMin, const btVector3& outerMax, const btVector3& innerMin,
              const btVector3& innerMax) {
    for (int i = 0; i < 3; ++i) {
        if (innerMin[i] < outerMin[i] || innerMax[i] > outerMax[i]) {
            return false;
        }
    }
    return true;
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

void CapsuleSlide::GatherCandidates(const Vector3& center, float reach) {
    SweepCandidates& candidates = m_Candidates;
    candidates.count = 0;
    candidates.ready = false;
    // As the world's sweep bounds an unrotated shape moving without turning.
    const btVector3 zero(0, 0, 0);
    m_Shape.calculateTemporalAabb(btTransform::getIdentity(), zero, zero, 1.0f, candidates.shapeMin,
                                  candidates.shapeMax);
    const btVector3 origin = ToBt(center);
    const btVector3 around(reach, reach, reach);
    candidates.boxMin = origin + candidates.shapeMin - around;
    candidates.boxMax = origin + candidates.shapeMax + around;
    CandidateCollector collector;
    QueryFilter filter;
    filter.self = &m_Self;
    filter.world = &m_World;
    collector.filter = &filter;
    collector.out = &candidates;
    m_World.GetCollisionWorld().getBroadphase()->aabbTest(candidates.boxMin, candidates.boxMax,
                                                          collector);
    candidates.ready = !collector.overflow;
}

bool CapsuleSlide::SweepCandidatesOnly(const btTransform& from, const btTransform& to,
                                       ClosestSweepCallback& callback) const {
    const SweepCandidates& candidates = m_Candidates;
    if (!candidates.ready) {
        return false;
    }
    const btVector3& start = from.getOrigin();
    const btVector3& end = to.getOrigin();
    const btVector3 unnormalized = end - start;
    if (unnormalized.fuzzyZero()) {
        return false;
    }
    btVector3 sweptMin = start;
    btVector3 sweptMax = start;
    sweptMin.setMin(end);
    sweptMax.setMax(end);
    const btVector3 margin(kCullMargin, kCullMargin, kCullMargin);
    if (!Contains(candidates.boxMin, candidates.boxMax, sweptMin + candidates.shapeMin - margin,
                  sweptMax + candidates.shapeMax + margin)) {
        return false;
    }
    // The ray the broadphase would test, set up the way the world's sweep does.
    const btVector3 dir = unnormalized.normalized();
    const btVector3 inverse(dir[0] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[0],
                            dir[1] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[1],
                            dir[2] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[2]);
    unsigned int signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btScalar lambdaMax = dir.dot(unnormalized);
    for (int i = 0; i < candidates.count; ++i) {
        if (callback.m_closestHitFraction == btScalar(0)) {
            break;
        }
        const SweepCandidates::Entry& entry = candidates.items[static_cast<size_t>(i)];
        // First the broadphase's own test on its node, so the same colliders
        // reach the narrow phase...
        const btDbvtVolume& volume = entry.proxy->leaf->volume;
        btVector3 bounds[2] = {volume.Mins() - candidates.shapeMax,
                               volume.Maxs() - candidates.shapeMin};
        btScalar tmin = 1;
        if (!btRayAabb2(start, inverse, signs, bounds, tmin, 0, lambdaMax)) {
            continue;
        }
        // ...then skip those the swept shape never comes near, or reaches
        // only beyond the closest hit so far: the narrow phase would report
        // nothing new there (a sweep along the floor, a slide along a wall).
        bounds[0] = entry.min - candidates.shapeMax - margin;
        bounds[1] = entry.max - candidates.shapeMin + margin;
        if (!btRayAabb2(start, inverse, signs, bounds, tmin, 0, lambdaMax) ||
            tmin >= callback.m_closestHitFraction * lambdaMax) {
            continue;
        }
        btCollisionWorld::objectQuerySingle(&m_Shape, from, to, entry.object,
                                            entry.object->getCollisionShape(),
                                            entry.object->getWorldTransform(), callback, 0);
    }
    return true;
}

bool CapsuleSlide::Sweep(const Vector3& center, const Vector3& dir, float length,
                         SweepHit& hit) const {
    ClosestSweepCallback callback;
    callback.filter.self = &m_Self;
    callback.filter.world = &m_World;
    callback.direction = ToBt(dir);
    const btTransform from = MakeTranslation(center);
    const btTransform to = MakeTranslation(center + dir * length);
    if (!SweepCandidatesOnly(from, to, callback)) {
        m_World.GetCollisionWorld().convexSweepTest(&m_Shape, from, to, callback);
    }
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
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        m_Object.setWorldTransform(MakeTranslation(center));
        PenetrationCallback callback;
        callback.filter.self = &m_Self;
        callback.filter.world = &m_World;
        callback.query = &m_Object;
        m_World.GetCollisionWorld().contactTest(&m_Object, callback);
        if (!callback.any) {
            return true;
        }
        const Vector3 push = FromBt(callback.push);
        center += push + push.Normalized() * kDepenetrationSlop;
    }
    return false;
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
