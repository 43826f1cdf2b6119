/*
 * Answers ray, sphere-sweep and sphere-overlap queries against the current PhysicsWorld and holds
 * the gravity value. A query lets QueryWorld sync recently moved colliders, fills in a callback's
 * filter, runs Bullet's test and turns the callback's result into a RaycastHit or a count. Sweeps
 * and overlaps share one static sphere that is reshaped for each call, so they must not run at the
 * same time on two threads.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryCallbacks.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {
namespace {

using namespace physics_detail;

// Shared by the whole process, not stored per world; the PhysicsWorld constructor sets it back to
// this value.
Vector3 g_Gravity{0, -9.81f, 0};

// Ready to query: the world exists and has caught up with moved transforms.
PhysicsWorld* QueryWorld() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (world != nullptr) {
        // Checks the active list only. A collider that has been still long enough to leave that
        // list is picked up by SyncAll, in a step or through SyncTransforms.
        world->SyncMoved();
    }
    return world;
}

// 25 stays 25, while 20000, infinity and NaN (the one value unequal to itself) become 10000. Zero
// and negative lengths pass through, so callers reject them first.
float ClampDistance(float maxDistance) {
    return maxDistance > Physics::kMaxQueryDistance || !(maxDistance == maxDistance)
               ? Physics::kMaxQueryDistance
               : maxDistance;
}

// The object must carry a collider, since the pointer is used unchecked; the query filter accepts
// no object without one.
void Fill(RaycastHit& hit, const btVector3& point, const btVector3& normal, float distance,
          const btCollisionObject* object) {
    hit.point = FromBt(point);
    hit.normal = FromBt(normal).Normalized();
    hit.distance = distance;
    hit.collider = ColliderOf(object);
    hit.gameObject = hit.collider->GetGameObject();
    hit.transform = hit.collider->GetTransform();
}

// A sphere for casts and overlaps, reshaped per query without allocating.
struct QuerySphere {
    btSphereShape shape{1.0f};
    btCollisionObject object;
    // The object keeps pointing at the shape beside it, so a new radius needs no second call to
    // setCollisionShape.
    QuerySphere() { object.setCollisionShape(&shape); }
    void Set(const Vector3& position, float radius) {
        shape.setUnscaledRadius(radius);
        object.setWorldTransform(MakeTranslation(position));
    }
};

QuerySphere& Sphere() {
    static QuerySphere sphere;
    return sphere;
}

} // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask) {
    // Cleared before any early return, so a miss never leaves an older hit behind.
    hit = RaycastHit{};
    const Vector3 dir = direction.Normalized();
    PhysicsWorld* world = QueryWorld();
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // distances.
    if (world == nullptr || dir.SqrMagnitude() == 0 || !(maxDistance > 0)) {
        return false;
    }
    const float length = ClampDistance(maxDistance);
    ClosestRayCallback callback;
    callback.filter.layerMask = layerMask;
    callback.filter.world = world;
    callback.filter.skipCapsulesAtStart = true;
    callback.filter.start = origin;
    // The sub-simplex cast lands within a fraction of a millimetre on round shapes.
    callback.m_flags |= btTriangleRaycastCallback::kF_UseSubSimplexConvexCastRaytest;
    callback.from = ToBt(origin);
    callback.to = ToBt(origin + dir * length);
    world->GetCollisionWorld().rayTest(callback.from, callback.to, callback);
    if (callback.object == nullptr) {
        return false;
    }
    // The fraction refers to the clamped length: 0.25 of a 40 unit ray is a distance of 10.
    Fill(hit, callback.point, callback.normal, callback.m_closestHitFraction * length,
         callback.object);
    return true;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    hit = RaycastHit{};
    const Vector3 dir = direction.Normalized();
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr || dir.SqrMagnitude() == 0 || !(maxDistance > 0) || !(radius > 0)) {
        return false;
    }
    const float length = ClampDistance(maxDistance);
    QuerySphere& sphere = Sphere();
    // Only the radius is set, because the sweep gets its start and end poses as arguments and does
    // not use the sphere's object.
    sphere.shape.setUnscaledRadius(radius);
    ClosestSweepCallback callback;
    callback.filter.layerMask = layerMask;
    callback.filter.world = world;
    callback.filter.skipCapsulesAtStart = true;
    callback.filter.start = origin;
    callback.filter.startRadius = radius;
    callback.skipStartOverlaps = true;
    // The callback compares surface normals with this direction to drop surfaces the sphere is not
    // moving into.
    callback.direction = ToBt(dir);
    world->GetCollisionWorld().convexSweepTest(&sphere.shape, MakeTranslation(origin),
                                               MakeTranslation(origin + dir * length), callback);
    if (callback.object == nullptr) {
        return false;
    }
    Fill(hit, callback.point, callback.normal, callback.m_closestHitFraction * length,
         callback.object);
    return true;
}

bool Physics::CheckSphere(const Vector3& position, float radius, uint32_t layerMask) {
    // A null array makes OverlapSphere return 1 or 0 instead of a number of colliders.
    return OverlapSphere(position, radius, nullptr, 0, layerMask) > 0;
}

int Physics::OverlapSphere(const Vector3& position, float radius, Collider** results, int capacity,
                           uint32_t layerMask) {
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr || !(radius > 0)) {
        return 0;
    }
    QuerySphere& sphere = Sphere();
    sphere.Set(position, radius);
    OverlapCallback callback;
    callback.filter.layerMask = layerMask;
    callback.filter.world = world;
    // Lets the callback tell which object of a contact pair is the sphere and which is the
    // collider found.
    callback.query = &sphere.object;
    callback.results = results;
    callback.capacity = results != nullptr ? capacity : 0;
    world->GetCollisionWorld().contactTest(&sphere.object, callback);
    // Without a result array the caller only asks whether anything is there.
    return results != nullptr ? callback.count : (callback.any ? 1 : 0);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (a == nullptr || b == nullptr) {
        return;
    }
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->SetIgnore(*a, *b, ignore);
    }
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr && a != nullptr && b != nullptr && world->IsIgnored(*a, *b);
}

Vector3 Physics::GetGravity() {
    return g_Gravity;
}

void Physics::SetGravity(const Vector3& gravity) {
    g_Gravity = gravity;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        // Checks every collider, unlike the sync before a query, so it also finds one that has
        // just moved after a long rest.
        world->SyncAll();
    }
}

Ray ScreenPointToRay(const Transform& camera, float verticalFovDegrees, Vector2 screenPoint,
                     Vector2 screenSize) {
    const float width = screenSize.x > 0 ? screenSize.x : 1.0f;
    const float height = screenSize.y > 0 ? screenSize.y : 1.0f;
    // With a 90 degree field of view tanHalf is 1. On a 1600 by 900 screen the centre gives (0, 0,
    // 1), straight ahead, and the middle of the right edge gives x = 1600/900, about 1.78, with y
    // = 0. A size that is not positive counts as 1 to avoid dividing by zero.
    const float tanHalf = Mathf::Tan(verticalFovDegrees * 0.5f * Mathf::Deg2Rad);
    const float x = (2.0f * screenPoint.x / width - 1.0f) * tanHalf * (width / height);
    const float y = (2.0f * screenPoint.y / height - 1.0f) * tanHalf;
    return Ray{camera.GetPosition(), (camera.GetRotation() * Vector3{x, y, 1.0f}).Normalized()};
}

} // namespace engine
