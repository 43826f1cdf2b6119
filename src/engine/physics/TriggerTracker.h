#pragma once

#include "engine/scene/Handle.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class PhysicsWorld;

// Trigger pairs of one world: collected after each step into a reused list,
// sorted, diffed against the previous step, then delivered as enter, stay or
// exit in pair order. Each event goes to the live components of the trigger's
// object, then to those of the other collider's object.
//
// Each side hears stay and exit only after it heard the enter. When a side
// is disabled, deactivated or destroyed (also from inside a callback), the
// pair ends: at the next step every side that heard the enter and still has
// live components hears the exit, unless the gone collider was destroyed by
// then. Coming back is a new enter.
class TriggerTracker {
public:
    void Collect(PhysicsWorld& world);
    void Dispatch();
    void Clear();
    size_t PairCount() const { return m_Previous.size(); }

private:
    struct Pair {
        uint64_t key;
        uint64_t generations;
        Handle<Collider> trigger;
        Handle<Collider> other;
        // Which sides heard the enter: bit 0 the trigger's, bit 1 the other's.
        uint8_t heard = 0;
    };
    enum class Event { Enter, Stay, Exit };

    static bool Before(const Pair& a, const Pair& b);
    static bool Same(const Pair& a, const Pair& b);
    // Delivers to the sides in the mask; returns the sides that heard it.
    static uint8_t Deliver(const Pair& pair, Event event, uint8_t sides);

    std::vector<Pair> m_Previous;
    std::vector<Pair> m_Current;
};

} // namespace engine
