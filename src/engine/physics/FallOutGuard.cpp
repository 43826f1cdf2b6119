/*
 * Catches characters that drop far below a scene's solid colliders. The first Check after a Reset
 * measures the floor, and later ones compare usable capsules against that stored value, so
 * colliders added afterwards do not change it. A fallen object is offered to FellOut first and put
 * back at its remembered start only if no handler claims it.
 */
#include "engine/physics/FallOutGuard.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

namespace engine {

void FallOutGuard::Reset() {
    m_Seen.clear();
    m_Measured = false;
    m_HasFloor = false;
}

void FallOutGuard::Measure(const std::vector<Collider*>& colliders) {
    // Capsules and triggers are not ground: a player standing nowhere must
    // not count as the floor, and a kill volume below the level still is
    // something to fall into.
    for (const Collider* collider : colliders) {
        if (collider->isTrigger || collider->IsCharacterCapsule()) {
            continue;
        }
        const btCollisionObject* object = collider->GetCollisionObject();
        const btBroadphaseProxy* proxy =
            object != nullptr ? object->getBroadphaseHandle() : nullptr;
        if (proxy == nullptr) {
            continue;
        }
        const float bottom = proxy->m_aabbMin.y();
        m_Floor = m_HasFloor ? std::min(m_Floor, bottom) : bottom;
        m_HasFloor = true;
    }
    // Set even when no floor was found: such a scene is not measured again at every step, and
    // nothing in it counts as fallen.
    m_Measured = true;
}

const FallOutGuard::Seen& FallOutGuard::Remember(GameObject& object) {
    for (const Seen& seen : m_Seen) {
        if (seen.object.Get() == &object) {
            return seen;
        }
    }
    // The returned reference lasts only until the next push_back, so Check copies the start out of
    // it.
    m_Seen.push_back({Handle<GameObject>(&object), object.GetTransform()->GetPosition()});
    return m_Seen.back();
}

void FallOutGuard::Check(const std::vector<Collider*>& colliders,
                         const std::vector<Collider*>& capsules) {
    if (!m_Measured) {
        Measure(colliders);
    }
    for (Collider* capsule : capsules) {
        if (!capsule->IsUsable()) {
            continue;
        }
        GameObject& object = *capsule->GetGameObject();
        // Runs before the height test so that the start is recorded while the character still
        // stands. With a floor at -2 the limit is -52, and exactly -52 has not yet fallen.
        const Vector3 start = Remember(object).start;
        if (!m_HasFloor || object.GetTransform()->GetPosition().y >= m_Floor - kDepth) {
            continue;
        }
        bool handled = false;
        FellOut.Invoke(object, handled);
        if (!handled) {
            Debug::LogFormat("{} fell below every collider of scene '{}'; back to where it started",
                             object.GetPath(), Runtime::Current().ActiveScene().GetName());
            object.GetTransform()->SetPosition(start);
        }
    }
}

} // namespace engine
