/*
 * Finds which movers touch which trigger volumes and turns the difference from the last round into
 * calls on components. Collect fills m_Current, using a cheap box search and then an exact contact
 * test; Dispatch walks it beside m_Previous, calls Deliver for each pair, and swaps the lists.
 * Collect has to run before each Dispatch: Dispatch leaves m_Current empty, so a second call in a
 * row would treat every remembered pair as an exit.
 */
#include "engine/physics/TriggerTracker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryCallbacks.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <algorithm>

namespace engine {
namespace {

using physics_detail::ColliderOf;

struct TouchCallback final : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // A contact point can be reported while there is still a gap between the shapes. A
        // positive distance is such a gap, so only zero or less counts as touching.
        if (point.getDistance() <= 0) {
            touching = true;
        }
        return 0;
    }
};

// Finds the trigger volumes around one mover during the broadphase walk.
struct TriggerFinder final : btBroadphaseAabbCallback {
    PhysicsWorld* world = nullptr;
    Collider* mover = nullptr;
    std::vector<Collider*>* found = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        Collider* trigger =
            ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (trigger == nullptr || !trigger->isTrigger || trigger == mover) {
            return true;
        }
        // Only the bounding boxes are known to overlap here. Collect tests the real shapes once
        // the walk is over.
        found->push_back(trigger);
        return true;
    }
};

bool SameBody(const Collider& trigger, const Collider& mover) {
    // A volume carried by the mover itself is part of it, not something it enters.
    return trigger.GetTransform()->IsChildOf(mover.GetTransform()) ||
           trigger.GetGameObject() == mover.GetGameObject();
}

// Packs two 32-bit values so that comparing the result compares high first, then low: (1, 2)
// becomes 0x100000002. The cast must come before the shift, since shifting a 32-bit value by 32 is
// undefined.
uint64_t Combine(uint32_t high, uint32_t low) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

} // namespace

// Generations break ties between equal keys, so two pairs with the same IDs but different
// generations stay separate: the old one exits and the new one enters.
bool TriggerTracker::Before(const Pair& a, const Pair& b) {
    return a.key != b.key ? a.key < b.key : a.generations < b.generations;
}

bool TriggerTracker::Same(const Pair& a, const Pair& b) {
    return a.key == b.key && a.generations == b.generations;
}

void TriggerTracker::Collect(PhysicsWorld& world) {
    // Kept between calls to reuse its capacity; it is emptied for each mover, so nothing carries
    // over.
    static thread_local std::vector<Collider*> candidates;
    m_Current.clear();
    btCollisionWorld& collisionWorld = world.GetCollisionWorld();
    for (Collider* mover : world.Movers()) {
        // Triggers are skipped as movers, so two triggers that overlap never form a pair.
        if (mover->isTrigger || !mover->IsUsable()) {
            continue;
        }
        const btCollisionObject* object = mover->GetCollisionObject();
        btVector3 min;
        btVector3 max;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
        candidates.clear();
        TriggerFinder finder;
        finder.world = &world;
        finder.mover = mover;
        finder.found = &candidates;
        collisionWorld.getBroadphase()->aabbTest(min, max, finder);
        for (Collider* trigger : candidates) {
            if (!trigger->IsUsable() || SameBody(*trigger, *mover) ||
                world.IsIgnored(*trigger, *mover)) {
                continue;
            }
            TouchCallback touch;
            collisionWorld.contactPairTest(trigger->GetCollisionObject(),
                                           mover->GetCollisionObject(), touch);
            if (!touch.touching) {
                continue;
            }
            m_Current.push_back(Pair{Combine(trigger->GetInstanceID(), mover->GetInstanceID()),
                                     Combine(trigger->SlotGeneration(), mover->SlotGeneration()),
                                     trigger, mover});
        }
    }
    // Sorting puts duplicates side by side, which std::unique needs, and gives Dispatch the order
    // its merge relies on.
    std::sort(m_Current.begin(), m_Current.end(), Before);
    m_Current.erase(std::unique(m_Current.begin(), m_Current.end(), Same), m_Current.end());
}

// Merges two sorted lists by taking the smaller front pair. With previous keys 3, 5 and current
// keys 5, 8 (equal generations), 3 exits, 5 stays and 8 enters.
void TriggerTracker::Dispatch() {
    size_t i = 0;
    size_t j = 0;
    while (i < m_Previous.size() || j < m_Current.size()) {
        if (j == m_Current.size() ||
            (i < m_Previous.size() && Before(m_Previous[i], m_Current[j]))) {
            Deliver(m_Previous[i], Event::Exit, m_Previous[i].heard);
            ++i;
        } else if (i == m_Previous.size() || Before(m_Current[j], m_Previous[i])) {
            // Both sides are offered the enter; the returned mask records which of them were
            // reached.
            m_Current[j].heard = Deliver(m_Current[j], Event::Enter, 0x3);
            ++j;
        } else {
            m_Current[j].heard = m_Previous[i].heard;
            m_Current[j].heard = Deliver(m_Current[j], Event::Stay, m_Current[j].heard);
            ++i;
            ++j;
        }
    }
    std::swap(m_Previous, m_Current);
    m_Current.clear();
}

// Forgets all pairs without delivering exits. A pair still touching at the next Collect is
// reported as a new enter.
void TriggerTracker::Clear() {
    m_Previous.clear();
    m_Current.clear();
}

// Both handles are resolved first. If either collider is gone, nobody is called and the result is
// 0, even for an exit.
uint8_t TriggerTracker::Deliver(const Pair& pair, Event event, uint8_t sides) {
    Collider* colliders[2] = {pair.trigger.Get(), pair.other.Get()};
    if (colliders[0] == nullptr || colliders[1] == nullptr) {
        return 0;
    }
    // The trigger's side hears first; a callback may end the pair for the rest.
    uint8_t heard = 0;
    for (int side = 0; side < 2; ++side) {
        // Side 0 has bit 1 and the trigger as self; side 1 has bit 2 and the roles swapped.
        const uint8_t bit = static_cast<uint8_t>(1 << side);
        Collider* self = colliders[side];
        Collider* partner = colliders[1 - side];
        // An exit reaches every side that heard the enter and still has live
        // components, even when its own collider or the partner went away.
        auto usable = [&] {
            return event == Event::Exit ? !self->IsBeingDestroyed()
                                        : self->IsUsable() && partner->IsUsable();
        };
        if ((sides & bit) == 0 || !usable()) {
            continue;
        }
        const auto& components = self->GetAttachedObject()->Components();
        // Goes by index and rereads the size each time, because a callback may change the
        // component list, which could invalidate iterators.
        for (size_t k = 0; k < components.size() && usable(); ++k) {
            Component* component = components[k].get();
            if (!component->IsActiveAndEnabled()) {
                continue;
            }
            switch (event) {
            case Event::Enter:
                component->DispatchTriggerEnter(*partner);
                break;
            case Event::Stay:
                component->DispatchTriggerStay(*partner);
                break;
            case Event::Exit:
                component->DispatchTriggerExit(*partner);
                break;
            }
        }
        // The mark is for the side, not for a component: it is set even if no component was
        // enabled to receive the call.
        heard |= bit;
    }
    return heard;
}

} // namespace engine
