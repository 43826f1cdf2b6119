#pragma once

#include "engine/math/Vector3.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstdint>

namespace engine {
class Collider;
class PhysicsWorld;
} // namespace engine

namespace engine::physics_detail {

Collider* ColliderOf(const btCollisionObject* object);

// What a query may see. Shared by the facade's queries and the capsule's sweeps.
struct QueryFilter {
    uint32_t layerMask = ~0u;
    // The querying capsule: never sees itself; its ignore pairs apply.
    const Collider* self = nullptr;
    const PhysicsWorld* world = nullptr;
    // Skip character capsules that already contain the query's start
    // (within startRadius of their axis plus their radius).
    bool skipCapsulesAtStart = false;
    Vector3 start;
    float startRadius = 0;

    bool Accepts(const btCollisionObject* object) const;
};

struct ClosestRayCallback final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from{0, 0, 0};
    btVector3 to{0, 0, 0};
    btVector3 normal;
    btVector3 point;
    const btCollisionObject* object = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override;
};

// Closest swept hit. Hits whose normal faces along the motion are skipped
// (the shape is leaving them); mesh hits get their triangle's face normal.
struct ClosestSweepCallback final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    btVector3 direction{0, 0, 0};
    // Queries skip what overlaps the cast at its start; capsule moves do not.
    bool skipStartOverlaps = false;
    btVector3 normal;
    btVector3 point;
    const btCollisionObject* object = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override;
};

// Distinct colliders overlapping a query shape, up to a fixed capacity.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* query = nullptr;
    Collider** results = nullptr;
    int capacity = 0;
    int count = 0;
    bool any = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override;
};

// The deepest penetration of a query object, as the push that frees it.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* query = nullptr;
    float tolerance = 1e-4f;
    float deepest = 0;
    btVector3 push{0, 0, 0};
    bool any = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override;
};

} // namespace engine::physics_detail
