#pragma once

#include "engine/physics/FallOutGuard.h"
#include "engine/physics/TriggerTracker.h"
#include "engine/scene/Runtime.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionWorld;
class btOverlappingPairCache;

namespace engine {

class Collider;
class KinematicBody;

// The collision world of one runtime (Bullet's collision world with a BVH
// broadphase; no rigid-body dynamics). Create it right after the Runtime; it
// registers itself as a frame system and becomes Current() until destroyed.
// Colliders join it when enabled and leave it when disabled.
//
// Each physics step, after every FixedUpdate, PhysicsStep():
//   1. brings colliders up to date with their transforms and fields,
//   2. records kinematic bodies' motion,
//   3. collects trigger overlaps and delivers enter/stay/exit (TriggerTracker).
// Everything here runs on the main thread; after loading, a step allocates
// nothing.
class PhysicsWorld final : public FrameSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Null when there is none.
    static PhysicsWorld* Current();

    void PhysicsStep() override;
    void BeforeSceneUnload(Scene& scene) override;

    // Syncs the colliders that moved recently (cheap; queries call it).
    void SyncMoved();
    // Syncs every collider (each step).
    void SyncAll();

    btCollisionWorld& GetCollisionWorld() { return *m_World; }
    int GetColliderCount() const { return static_cast<int>(m_Colliders.size()); }
    // Changes whenever a collider is added, removed, reshaped or moved.
    uint64_t GetChangeStamp() const { return m_ChangeStamp; }
    void BumpChangeStamp() { ++m_ChangeStamp; }
    size_t GetTriggerPairCount() const { return m_Triggers.PairCount(); }
    // Brings back capsules that fell out of the scene (checked after triggers).
    FallOutGuard& GetFallOutGuard() { return m_FallOut; }

    // Ignore pairs (see Physics::IgnoreCollision).
    void SetIgnore(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    void ForgetIgnorePairs(Collider& collider);

    // Capsules and kinematic colliders: what trigger volumes report.
    const std::vector<Collider*>& Movers();

    // Bookkeeping for Collider and KinematicBody.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void AddKinematicBody(KinematicBody& body);
    void RemoveKinematicBody(KinematicBody& body);
    // After a collider moved its own collision object (character capsules).
    void UpdateAabb(Collider& collider);

private:
    bool SyncCollider(Collider& collider);
    // Tells the capsules that changed may now overlap (all but skip).
    void NotifyNear(Collider& changed, const Collider* skip);
    void MarkActive(Collider& collider);
    void PruneActive();
    void RefreshMovers();

    std::unique_ptr<btCollisionConfiguration> m_Config;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btOverlappingPairCache> m_PairCache;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btCollisionWorld> m_World;

    std::vector<Collider*> m_Colliders;
    // Colliders that changed within the last kActiveSteps steps.
    std::vector<Collider*> m_Active;
    std::vector<Collider*> m_Movers;
    std::vector<Collider*> m_Capsules;
    std::vector<KinematicBody*> m_Bodies;
    std::vector<std::pair<const Collider*, const Collider*>> m_Ignored;
    TriggerTracker m_Triggers;
    FallOutGuard m_FallOut;
    int64_t m_Step = 0;
    uint64_t m_ChangeStamp = 1;
    int m_AddedSinceOptimize = 0;
    bool m_MoversDirty = true;
    bool m_Stepping = false;
};

} // namespace engine
