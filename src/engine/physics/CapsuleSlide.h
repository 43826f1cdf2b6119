#pragma once

#include "engine/math/Vector3.h"

#include <LinearMath/btVector3.h>

#include <array>

class btCollisionObject;
class btConvexShape;
class btTransform;
struct btDbvtProxy;

namespace engine {
class Collider;
class PhysicsWorld;
} // namespace engine

namespace engine::physics_detail {

struct ClosestSweepCallback;

struct SweepHit {
    float distance = 0;
    Vector3 point;
    Vector3 normal;
    Collider* collider = nullptr;
};

// Colliders touched during one pass, first touch kept, fixed capacity.
struct ContactList {
    struct Entry {
        Vector3 point;
        Vector3 normal;
        Collider* collider;
    };
    std::array<Entry, 16> items{};
    int count = 0;

    void Add(const SweepHit& hit);
};

// The shape of the capsule during a move: shape centre positions, radius,
// half the cylinder, skin, and what counts as walkable.
struct CapsuleGeometry {
    float radius = 0.5f;
    float halfCylinder = 0.5f;
    float skin = 0.02f;
    float minWalkableY = 0.7f;

    bool IsWalkable(const Vector3& normal) const { return normal.y >= minWalkableY; }
    // At or below the centre of the lower cap.
    bool IsBelow(const Vector3& center, const Vector3& point) const {
        return point.y <= center.y - halfCylinder + 1e-3f;
    }
    bool IsAbove(const Vector3& center, const Vector3& point) const {
        return point.y >= center.y + halfCylinder - 1e-3f;
    }
};

// What one move can touch, found with a single broadphase query around the
// start of the move. Each sweep then tests only these instead of walking the
// broadphase tree again; a sweep that leaves the gathered box (or a crowd
// beyond the capacity) goes through the world's own sweep.
struct SweepCandidates {
    static constexpr int kCapacity = 64;
    struct Entry {
        btCollisionObject* object;
        const btDbvtProxy* proxy;
        // The shape's own bounds, without the broadphase's margins.
        btVector3 min;
        btVector3 max;
    };
    std::array<Entry, kCapacity> items;
    int count = 0;
    bool ready = false;
    btVector3 boxMin{0, 0, 0};
    btVector3 boxMax{0, 0, 0};
    // The swept shape's bounds around its centre.
    btVector3 shapeMin{0, 0, 0};
    btVector3 shapeMax{0, 0, 0};
};

// One collide-and-slide pass and the sweeps it is made of. Positions are
// the capsule shape's centre.
class CapsuleSlide {
public:
    CapsuleSlide(PhysicsWorld& world, const Collider& self, btConvexShape& shape,
                 btCollisionObject& object, const CapsuleGeometry& geometry);

    // Collects what sweeps starting within reach of center can touch (call
    // it after the last change to the world and before the sweeps).
    void GatherCandidates(const Vector3& center, float reach);
    // Closest blocking hit within length along the unit direction dir.
    bool Sweep(const Vector3& center, const Vector3& dir, float length, SweepHit& hit) const;
    // Ground under a contact: walkable by the contact normal, or by the
    // surface right under the contact point (a capsule resting on the edge
    // of a step stands on the step's top, not on the rounded edge).
    bool IsWalkableGround(const SweepHit& hit) const;
    // Pushes the capsule out of whatever it overlaps; false when it is
    // still inside something after the last push (check again next move).
    bool Depenetrate(Vector3& center) const;

    struct Pass {
        Vector3 center;
        // Stopped by a wall or by ground too steep to walk.
        bool blocked = false;
        ContactList contacts;
    };
    // Moves by motion: sub-moves no longer than the radius, stops skin short
    // of each hit, clips against the planes hit (crease on two, stop on
    // three or when the motion turns back), at most kMaxSlideIterations hits.
    // Without rising, steep ground acts as a wall instead of a ramp.
    void Slide(const Vector3& start, const Vector3& motion, bool rising, Pass& pass) const;

private:
    // The world's sweep over the gathered candidates only; false when they
    // do not cover this sweep.
    bool SweepCandidatesOnly(const btTransform& from, const btTransform& to,
                             ClosestSweepCallback& callback) const;

    PhysicsWorld& m_World;
    const Collider& m_Self;
    btConvexShape& m_Shape;
    btCollisionObject& m_Object;
    CapsuleGeometry m_Geometry;
    SweepCandidates m_Candidates;
};

} // namespace engine::physics_detail
