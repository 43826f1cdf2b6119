/*
 * Decides which colliders Bullet's tests may report and reduces the contacts to a closest hit, a
 * list of distinct colliders or the deepest penetration. needsCollision applies
 * QueryFilter::Accepts to a broadphase candidate before the costlier shape test, and
 * addSingleResult then receives the contacts. For rays and sweeps the returned fraction limits the
 * rest of the search, so a rejected hit returns the current closest fraction unchanged.
 */
#include "engine/physics/QueryCallbacks.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::physics_detail {

Collider* ColliderOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

// Runs the cheap checks first and leaves the ignore list and the capsule distance for last. Ignore
// pairs matter only when a self is set.
bool QueryFilter::Accepts(const btCollisionObject* object) const {
    const Collider* collider = ColliderOf(object);
    if (collider == nullptr || collider == self || collider->isTrigger) {
        return false;
    }
    const int layer = collider->GetGameObject()->GetLayer();
    // The range check comes before the shift, which is undefined for a negative count or one of 32
    // and more. Layer 4 tests bit value 16.
    if (layer < 0 || layer > 31 || (layerMask & (1u << static_cast<uint32_t>(layer))) == 0) {
        return false;
    }
    if (self != nullptr && world != nullptr && world->IsIgnored(*self, *collider)) {
        return false;
    }
    if (skipCapsulesAtStart) {
        if (collider->IsCharacterCapsule()) {
            const auto* capsule = static_cast<const CharacterCapsule*>(collider);
            // With a capsule radius of 0.4 and a start radius of 0.2, the capsule is skipped when
            // its axis is less than 0.6 from the start.
            if (capsule->DistanceToAxis(start) < capsule->GetRadius() + startRadius) {
                return false;
            }
        }
    }
    return true;
}

bool ClosestRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar ClosestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                             bool normalInWorldSpace) {
    if (result.m_hitFraction <= 0) {
        // The ray starts inside this collider.
        return m_closestHitFraction;
    }
    // Needs no comparison with the earlier hit, as Bullet reports only fractions within the
    // current closest one.
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    object = result.m_collisionObject;
    normal = normalInWorldSpace ? result.m_hitNormalLocal
                                : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    point.setInterpolate3(from, to, result.m_hitFraction);
    return result.m_hitFraction;
}

bool ClosestSweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                               bool normalInWorldSpace) {
    if (result.m_hitFraction > m_closestHitFraction) {
        return m_closestHitFraction;
    }
    btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
    // Keeps only surfaces that face the motion. Moving down onto a floor with an upward normal
    // gives -1 and counts; sliding along a wall gives 0 and does not.
    if (n.dot(direction) >= 0) {
        return m_closestHitFraction;
    }
    if (skipStartOverlaps && result.m_hitFraction <= 0) {
        return m_closestHitFraction;
    }
    const Collider* collider = ColliderOf(result.m_hitCollisionObject);
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(collider);
        mesh != nullptr && result.m_localShapeInfo != nullptr) {
        // Edges and corners of a mesh give blended normals; moves want the face.
        const Vector3 face = mesh->GetFaceNormal(result.m_localShapeInfo->m_triangleIndex);
        // A usable face normal has squared length 1 and a degenerate or out-of-range triangle
        // gives 0, so 0.5 separates them despite rounding.
        if (face.SqrMagnitude() > 0.5f) {
            const btVector3 f = ToBt(face);
            // Turns the face normal to the side of the contact normal, so a triangle hit from
            // behind still opposes the motion.
            n = f.dot(n) >= 0 ? f : -f;
        }
    }
    m_closestHitFraction = result.m_hitFraction;
    object = result.m_hitCollisionObject;
    normal = n;
    point = result.m_hitPointLocal;
    return result.m_hitFraction;
}

bool OverlapCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar OverlapCallback::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a,
                                          int, int, const btCollisionObjectWrapper* b, int, int) {
    // A positive distance is a gap between the shapes; exact touching, at 0, counts as overlap.
    if (point.getDistance() > 0) {
        return 0;
    }
    const btCollisionObject* other =
        a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
    Collider* collider = ColliderOf(other);
    // Set before the duplicate and capacity checks, so it also works for a caller that gave no
    // array.
    any = true;
    // One collider can produce several contact points, and must still be listed once.
    for (int i = 0; i < count; ++i) {
        if (results[i] == collider) {
            return 0;
        }
    }
    if (count < capacity && results != nullptr) {
        results[count++] = collider;
    }
    return 0;
}

bool PenetrationCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar PenetrationCallback::addSingleResult(btManifoldPoint& point,
                                              const btCollisionObjectWrapper* a, int, int,
                                              const btCollisionObjectWrapper*, int, int) {
    const float depth = -point.getDistance();
    // Depth is positive when the shapes overlap: a distance of -0.03 is a depth of 0.03. Only a
    // contact deeper than both the tolerance and the deepest so far replaces the push.
    if (depth <= tolerance || depth <= deepest) {
        return 0;
    }
    // The normal points from b to a; the query object is pushed along it
    // when it is a, against it when it is b.
    const btVector3 n =
        a->getCollisionObject() == query ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    deepest = depth;
    push = n * depth;
    any = true;
    return 0;
}

} // namespace engine::physics_detail
