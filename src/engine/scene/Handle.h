#pragma once

#include "engine/scene/Object.h"

#include <cstddef>

namespace engine {

// A reference to an object or component that reads as null once its target
// has been destroyed; it never dangles. Cheap to copy, no allocation.
template <typename T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) { Reset(other.Get()); }

    T* Get() const {
        Object* object = ObjectRegistry::Resolve(m_Index, m_Generation);
        return object != nullptr ? static_cast<T*>(static_cast<Object*>(object)) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    void Reset(T* target = nullptr) {
        if (target == nullptr) {
            m_Index = m_Generation = 0;
            return;
        }
        const Object* object = target;
        m_Index = object->GetInstanceID();
        m_Generation = object->SlotGeneration();
    }

    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <typename U> bool operator==(const Handle<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }

private:
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;
};

} // namespace engine
