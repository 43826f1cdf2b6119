#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Base of everything a handle can point at (game objects and components).
// Each live object owns a slot of the registry; the slot's generation
// changes when the object dies, so old handles read as null.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t GetInstanceID() const { return m_SlotIndex; }
    uint32_t SlotGeneration() const { return m_SlotGeneration; }

    // Marks the object for destruction at the end of the frame.
    static void Destroy(Object* object);
    bool IsDestroyRequested() const { return m_DestroyRequested; }

    virtual ~Object();

protected:
    Object();

private:
    friend class Runtime;
    uint32_t m_SlotIndex = 0;
    uint32_t m_SlotGeneration = 0;
    bool m_DestroyRequested = false;
};

class ObjectRegistry {
public:
    static Object* Resolve(uint32_t index, uint32_t generation);
    static size_t LiveCount();

private:
    friend class Object;
    static void Add(Object* object, uint32_t& index, uint32_t& generation);
    static void Remove(uint32_t index);
};

} // namespace engine
