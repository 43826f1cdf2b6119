/*
 * Keeps the table behind handles: constructing an Object takes a slot, and destroying it frees the
 * slot and changes its generation. Resolve returns an object only while index and generation both
 * match, which is how handles to a slot's former owner turn null. Destroy merely flags and queues
 * the object; the Runtime frees it later.
 */
#include "engine/scene/Object.h"

#include "engine/scene/Runtime.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Slots {
    // Slot 0 is never used, so a default handle {0, 0} is always null.
    std::vector<Slot> slots{Slot{nullptr, 1}};
    std::vector<uint32_t> free;
    size_t live = 0;
};

Slots& State() {
    static Slots state;
    return state;
}

} // namespace

Object::Object() {
    ObjectRegistry::Add(this, m_SlotIndex, m_SlotGeneration);
}

Object::~Object() {
    ObjectRegistry::Remove(m_SlotIndex);
}

void Object::Destroy(Object* object) {
    // The flag keeps an object from being queued twice.
    if (object == nullptr || object->m_DestroyRequested) {
        return;
    }
    object->m_DestroyRequested = true;
    Runtime::Current().QueueDestroy(object);
}

Object* ObjectRegistry::Resolve(uint32_t index, uint32_t generation) {
    const Slots& state = State();
    if (index == 0 || index >= state.slots.size()) {
        return nullptr;
    }
    const Slot& slot = state.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

size_t ObjectRegistry::LiveCount() {
    return State().live;
}

void ObjectRegistry::Add(Object* object, uint32_t& index, uint32_t& generation) {
    Slots& state = State();
    if (!state.free.empty()) {
        index = state.free.back();
        state.free.pop_back();
    } else {
        index = static_cast<uint32_t>(state.slots.size());
        state.slots.push_back(Slot{});
    }
    state.slots[index].object = object;
    generation = state.slots[index].generation;
    ++state.live;
}

void ObjectRegistry::Remove(uint32_t index) {
    Slots& state = State();
    Slot& slot = state.slots[index];
    slot.object = nullptr;
    // When the owner of slot 5 dies at generation 1 the slot moves to 2, so a handle {5, 1} reads
    // as null. On wrap-around 0 is skipped.
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    state.free.push_back(index);
    --state.live;
}

} // namespace engine
