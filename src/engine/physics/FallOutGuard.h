#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;

// Keeps a character from falling forever out of a scene. The lowest bottom
// of the scene's solid colliders is measured once, at the first step after a
// load; a character capsule more than kDepth below it has fallen out.
// FellOut's handlers may bring it back and set `handled`; when none did, it
// goes back to where it stood when first seen, with a log line. Main thread,
// from the world's step; a step allocates nothing once every capsule is seen.
class FallOutGuard {
public:
    static constexpr float kDepth = 50.0f;

    // (the capsule's object, handled)
    Signal<GameObject&, bool&> FellOut;

    // The scene is going: measure again after the next load.
    void Reset();
    void Check(const std::vector<Collider*>& colliders, const std::vector<Collider*>& capsules);

    bool HasFloor() const { return m_HasFloor; }
    // The lowest collider bottom of the scene (valid when HasFloor).
    float Floor() const { return m_Floor; }

private:
    struct Seen {
        Handle<GameObject> object;
        Vector3 start;
    };
    void Measure(const std::vector<Collider*>& colliders);
    const Seen& Remember(GameObject& object);

    std::vector<Seen> m_Seen;
    float m_Floor = 0.0f;
    bool m_Measured = false;
    bool m_HasFloor = false;
};

} // namespace engine
