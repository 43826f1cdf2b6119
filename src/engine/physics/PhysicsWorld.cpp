/*
 * Mirrors the scene's colliders into a Bullet collision world and runs the per-step physics work.
 * Add and Remove manage membership, and SyncCollider compares a collider with the values stored at
 * its last sync and pushes differences to Bullet. PhysicsStep syncs everything before it records
 * bodies and handles triggers, while queries between steps sync only the active list. Changes
 * raise the change stamp and alert nearby capsules. Colliders store their own positions in the
 * main and active lists, so list and index must change together.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/QueryCallbacks.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace engine {
namespace {

PhysicsWorld* g_Current = nullptr;

// A collider that has not moved for this many steps is checked only once per
// step, not before every query.
constexpr int64_t kActiveSteps = 50;
// Rebuild the broadphase tree after a batch of additions (a scene load).
constexpr int kOptimizeAfterAdds = 64;

Vector3 Abs(const Vector3& v) {
    return {Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z)};
}

// Gives (a, b) and (b, a) the same key, so an ignore pair is stored and found once whichever way
// round it is asked for.
std::pair<const Collider*, const Collider*> Ordered(const Collider& a, const Collider& b) {
    return &a < &b ? std::pair{&a, &b} : std::pair{&b, &a};
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    // Each Bullet object keeps raw pointers to the ones built before it. The members are declared
    // in this same order, so destruction runs in reverse and the world goes first.
    m_Config = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Config.get());
    // Queries and our own trigger pass never read broadphase pairs.
    m_PairCache = std::make_unique<btNullPairCache>();
    auto broadphase = std::make_unique<btDbvtBroadphase>(m_PairCache.get());
    // Nobody reads pairs, so moving a collider need not look for new ones.
    broadphase->m_deferedcollide = true;
    m_Broadphase = std::move(broadphase);
    m_World =
        std::make_unique<btCollisionWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Config.get());
    // Boxes are refreshed one at a time through updateSingleAabb when a collider changes, so
    // Bullet need not recompute them all.
    m_World->setForceUpdateAllAabbs(false);
    m_Colliders.reserve(1024);
    m_Active.reserve(256);
    m_Movers.reserve(64);
    m_Capsules.reserve(16);
    g_Current = this;
    // Gravity outlives a world, so a value set under an earlier one would otherwise carry over.
    Physics::SetGravity({0, -9.81f, 0});
    if (Runtime::Exists()) {
        Runtime::Current().AddSystem(this);
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (Runtime::Exists()) {
        Runtime::Current().RemoveSystem(this);
    }
    // Clears each collider's world pointer and indices before the world goes away. Taking the last
    // one each time means no other collider changes its place in the main list.
    while (!m_Colliders.empty()) {
        Remove(*m_Colliders.back());
    }
    // A world created later may already have taken over as current, and must stay so.
    if (g_Current == this) {
        g_Current = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_Current;
}

void PhysicsWorld::PhysicsStep() {
    // Counted first, so that changes found by the sync below are stamped with this step.
    ++m_Step;
    SyncAll();
    if (m_AddedSinceOptimize >= kOptimizeAfterAdds) {
        // The cast holds because the constructor creates no other kind of broadphase.
        static_cast<btDbvtBroadphase*>(m_Broadphase.get())->optimize();
        m_AddedSinceOptimize = 0;
    }
    const float dt = Time::GetDeltaTime();
    for (KinematicBody* body : m_Bodies) {
        body->RecordStep(dt);
    }
    m_Triggers.Collect(*this);
    m_Triggers.Dispatch();
    m_FallOut.Check(m_Colliders, m_Capsules);
}

void PhysicsWorld::BeforeSceneUnload(Scene&) {
    m_FallOut.Reset();
}

void PhysicsWorld::SyncMoved() {
    // Index loop: syncing never removes, but keep it robust to additions.
    for (size_t i = 0; i < m_Active.size(); ++i) {
        // SyncCollider stamps the step itself when it finds a change, which keeps the collider
        // listed without a call to MarkActive.
        SyncCollider(*m_Active[i]);
    }
}

void PhysicsWorld::SyncAll() {
    for (Collider* collider : m_Colliders) {
        if (SyncCollider(*collider)) {
            // Puts a resting collider that changed back on the active list, so later queries check
            // it again.
            MarkActive(*collider);
        }
    }
    PruneActive();
}

// Returns false without touching Bullet when nothing differs. The scale is read again only if the
// transform's version changed; otherwise the last built scale is still right.
bool PhysicsWorld::SyncCollider(Collider& c) {
    const Transform* t = c.GetTransform();
    const uint64_t version = t->GetWorldVersion();
    const bool moved = version != c.m_SyncedVersion;
    // Shapes are built with positive scale: (-2, 1, 1) becomes (2, 1, 1).
    const Vector3 scale = moved ? Abs(t->GetLossyScale()) : c.m_BuiltScale;
    const bool rebuild = c.m_Shape == nullptr || c.ShapeNeedsRebuild(scale);
    const bool recentre = c.center != c.m_BuiltCenter;
    const bool retrigger = c.isTrigger != c.m_BuiltTrigger;
    if (!moved && !rebuild && !recentre && !retrigger) {
        return false;
    }
    if (rebuild) {
        std::unique_ptr<btCollisionShape> shape = c.BuildShape(scale);
        // The object gets the new shape before the next line frees the old one, so it never points
        // at a destroyed shape.
        c.m_Object->setCollisionShape(shape.get());
        c.m_Shape = std::move(shape);
    }
    if (retrigger) {
        const int flags = c.m_Object->getCollisionFlags();
        // Changes this one bit and keeps the object's other flags.
        c.m_Object->setCollisionFlags(c.isTrigger
                                          ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                          : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.m_BuiltTrigger = c.isTrigger;
    }
    c.m_BuiltScale = scale;
    c.m_BuiltCenter = c.center;
    c.m_Object->setWorldTransform(c.ComputeWorldPose());
    if (c.m_Object->getBroadphaseHandle() != nullptr) {
        m_World->updateSingleAabb(c.m_Object.get());
    }
    c.m_SyncedVersion = version;
    c.m_LastChangeStep = m_Step;
    ++m_ChangeStamp;
    // Comes after the box update because it compares boxes; with the old box, a capsule at the new
    // place could be missed.
    NotifyNear(c, nullptr);
    if (moved) {
        c.OnPoseSynced();
    }
    return true;
}

// Tests boxes first and runs the filter only on those that touch. UpdateAabb passes the changed
// collider as skip, so a capsule that moved itself is not alerted by its own move.
void PhysicsWorld::NotifyNear(Collider& changed, const Collider* skip) {
    if (m_Capsules.empty()) {
        return;
    }
    const btBroadphaseProxy* proxy = changed.m_Object->getBroadphaseHandle();
    if (proxy == nullptr) {
        return;
    }
    for (Collider* capsule : m_Capsules) {
        if (capsule == skip) {
            continue;
        }
        // Handled before the filter, which would reject the capsule as its own self.
        if (capsule == &changed) {
            capsule->OnNearbyChange();
            continue;
        }
        // Only what the capsule's own sweeps would see: colliders on its
        // object that it ignores (damage colliders moving with the player)
        // and trigger volumes never make it check for overlaps.
        const btBroadphaseProxy* other = capsule->m_Object->getBroadphaseHandle();
        if (other == nullptr || !TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax,
                                                      other->m_aabbMin, other->m_aabbMax)) {
            continue;
        }
        physics_detail::QueryFilter filter;
        filter.self = capsule;
        filter.world = this;
        if (filter.Accepts(changed.m_Object.get())) {
            capsule->OnNearbyChange();
        }
    }
}

void PhysicsWorld::MarkActive(Collider& c) {
    c.m_LastChangeStep = m_Step;
    // A negative index means not listed, which keeps a collider from being entered twice.
    if (c.m_ActiveIndex < 0) {
        c.m_ActiveIndex = static_cast<int>(m_Active.size());
        m_Active.push_back(&c);
    }
}

// Compacts the list in place, keeping its order. With a limit of 50, a collider last changed at
// step 100 stays through step 149 and leaves at step 150.
void PhysicsWorld::PruneActive() {
    size_t out = 0;
    for (Collider* c : m_Active) {
        if (m_Step - c->m_LastChangeStep < kActiveSteps) {
            c->m_ActiveIndex = static_cast<int>(out);
            m_Active[out++] = c;
        } else {
            c->m_ActiveIndex = -1;
        }
    }
    m_Active.resize(out);
}

void PhysicsWorld::Add(Collider& c) {
    if (c.m_World == this) {
        return;
    }
    if (c.m_Object == nullptr) {
        c.m_Object = std::make_unique<btCollisionObject>();
        // ColliderOf uses this pointer to get from a Bullet result back to the collider.
        c.m_Object->setUserPointer(&c);
    }
    const Transform* t = c.GetTransform();
    const Vector3 scale = Abs(t->GetLossyScale());
    if (c.m_Shape == nullptr || c.ShapeNeedsRebuild(scale)) {
        c.m_Shape = c.BuildShape(scale);
        c.m_Object->setCollisionShape(c.m_Shape.get());
    }
    c.m_BuiltScale = scale;
    c.m_BuiltCenter = c.center;
    c.m_BuiltTrigger = !c.isTrigger; // the first sync sets the flags
    // Shape and pose must be set before the object is added, since Bullet computes its box from
    // them at that moment.
    c.m_Object->setWorldTransform(c.ComputeWorldPose());
    c.m_SyncedVersion = t->GetWorldVersion();
    m_World->addCollisionObject(c.m_Object.get());
    c.m_World = this;
    c.m_WorldIndex = static_cast<int>(m_Colliders.size());
    m_Colliders.push_back(&c);
    if (c.m_IsCapsule) {
        m_Capsules.push_back(&c);
    }
    MarkActive(c);
    // The inverted trigger value above makes this a full sync even though the version already
    // matches, so the flags get set and nearby capsules hear of the new collider.
    SyncCollider(c);
    ++m_AddedSinceOptimize;
    ++m_ChangeStamp;
    m_MoversDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.m_World != this) {
        return;
    }
    m_World->removeCollisionObject(c.m_Object.get());
    const size_t index = static_cast<size_t>(c.m_WorldIndex);
    // Fills the gap with the last entry instead of shifting: removing index 2 of 6 moves index 5
    // to 2. If c is itself last, it is written over itself and popped.
    m_Colliders[index] = m_Colliders.back();
    m_Colliders[index]->m_WorldIndex = static_cast<int>(index);
    m_Colliders.pop_back();
    if (c.m_IsCapsule) {
        std::erase(m_Capsules, &c);
    }
    if (c.m_ActiveIndex >= 0) {
        const size_t active = static_cast<size_t>(c.m_ActiveIndex);
        m_Active[active] = m_Active.back();
        m_Active[active]->m_ActiveIndex = static_cast<int>(active);
        m_Active.pop_back();
        c.m_ActiveIndex = -1;
    }
    c.m_World = nullptr;
    c.m_WorldIndex = -1;
    // A shape built for this world is rebuilt on return (fields may change meanwhile).
    c.m_SyncedVersion = ~uint64_t{0};
    ++m_ChangeStamp;
    // The mover list may still point at c. The flag makes Movers rebuild the list before handing
    // it out again.
    if (c.m_IsMover) {
        m_MoversDirty = true;
    }
}

void PhysicsWorld::AddKinematicBody(KinematicBody& body) {
    if (std::find(m_Bodies.begin(), m_Bodies.end(), &body) == m_Bodies.end()) {
        m_Bodies.push_back(&body);
    }
    // Set even for a body already listed, so the colliders' links to their bodies are worked out
    // again.
    m_MoversDirty = true;
}

void PhysicsWorld::RemoveKinematicBody(KinematicBody& body) {
    std::erase(m_Bodies, &body);
    m_MoversDirty = true;
}

void PhysicsWorld::UpdateAabb(Collider& c) {
    if (c.m_World != this) {
        return;
    }
    m_World->updateSingleAabb(c.m_Object.get());
    MarkActive(c);
    ++m_ChangeStamp;
    NotifyNear(c, &c);
}

// The returned list is the world's own and is refilled in place after a change, so do not hold on
// to its contents across adds or removes.
const std::vector<Collider*>& PhysicsWorld::Movers() {
    if (m_MoversDirty) {
        RefreshMovers();
    }
    return m_Movers;
}

void PhysicsWorld::RefreshMovers() {
    m_MoversDirty = false;
    m_Movers.clear();
    for (Collider* c : m_Colliders) {
        KinematicBody* body = nullptr;
        if (!m_Bodies.empty()) {
            body = c->GetComponentInParent<KinematicBody>();
            // An inactive body counts as none, so its colliders are movers only if they are
            // capsules.
            if (body != nullptr && !body->IsActiveAndEnabled()) {
                body = nullptr;
            }
        }
        c->m_Kinematic = body;
        c->m_IsMover = c->m_IsCapsule || body != nullptr;
        if (c->m_IsMover) {
            m_Movers.push_back(c);
        }
    }
    // Deterministic order whatever the order of enabling.
    std::sort(m_Movers.begin(), m_Movers.end(), [](const Collider* a, const Collider* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

// Repeating a call has no effect, so each collider's count stays equal to the number of pairs that
// contain it.
void PhysicsWorld::SetIgnore(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) {
        return;
    }
    const auto key = Ordered(a, b);
    const auto it = std::find(m_Ignored.begin(), m_Ignored.end(), key);
    if (ignore && it == m_Ignored.end()) {
        m_Ignored.push_back(key);
        ++a.m_IgnoreCount;
        ++b.m_IgnoreCount;
    } else if (!ignore && it != m_Ignored.end()) {
        m_Ignored.erase(it);
        --a.m_IgnoreCount;
        --b.m_IgnoreCount;
    }
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    // A zero count on either side proves there is no such pair and saves the search.
    if (a.m_IgnoreCount == 0 || b.m_IgnoreCount == 0) {
        return false;
    }
    return std::find(m_Ignored.begin(), m_Ignored.end(), Ordered(a, b)) != m_Ignored.end();
}

void PhysicsWorld::ForgetIgnorePairs(Collider& collider) {
    std::erase_if(m_Ignored, [&](const auto& pair) {
        if (pair.first != &collider && pair.second != &collider) {
            return false;
        }
        // Pairs hold const pointers, but the partner's count must drop with the pair or it would
        // no longer match the list.
        Collider* other = const_cast<Collider*>(pair.first == &collider ? pair.second : pair.first);
        --other->m_IgnoreCount;
        return true;
    });
    collider.m_IgnoreCount = 0;
}

} // namespace engine
