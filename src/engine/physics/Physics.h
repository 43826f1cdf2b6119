#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>

namespace engine {

class Collider;
class Transform;

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

// Queries on the current PhysicsWorld. None of them hits trigger volumes, and
// none hits a collider that already overlaps the query at its start (so a
// ray cast from inside the player's own capsule does not see that capsule).
// Without a world every query misses. Lengths are world units; a length of
// infinity (or above kMaxQueryDistance) is cut to kMaxQueryDistance.
class Physics {
public:
    static constexpr uint32_t kAllLayers = ~0u;
    // Every layer but 2 ("IgnoreRaycast").
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kMaxQueryDistance = 10000.0f;

    // Closest hit along direction (any length) within maxDistance.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance, uint32_t layerMask = kDefaultRaycastLayers);
    // A sphere of radius swept along direction; hit.distance is how far its
    // centre travelled, hit.point the touched point on the collider.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance,
                           uint32_t layerMask = kDefaultRaycastLayers);
    static bool CheckSphere(const Vector3& position, float radius,
                            uint32_t layerMask = kDefaultRaycastLayers);
    // Writes at most capacity distinct colliders; returns how many it wrote.
    static int OverlapSphere(const Vector3& position, float radius, Collider** results,
                             int capacity, uint32_t layerMask = kAllLayers);

    // Capsule moves and trigger volumes stop seeing the pair a-b (or see it
    // again). Kept until either collider is destroyed.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);

    // World gravity, read by the character framework (default (0, -9.81, 0)).
    static Vector3 GetGravity();
    static void SetGravity(const Vector3& gravity);

    // Brings the world up to date with every moved transform now; queries
    // do this on their own when something has moved.
    static void SyncTransforms();
};

// The ray from a perspective camera through a screen point. Screen points are
// pixels from the bottom-left corner; the ray starts at the camera.
Ray ScreenPointToRay(const Transform& camera, float verticalFovDegrees, Vector2 screenPoint,
                     Vector2 screenSize);

} // namespace engine
