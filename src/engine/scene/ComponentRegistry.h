#pragma once

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Component.h"

#include <type_traits>
#include <typeindex>

namespace engine {

// Registers a component type (after its base, T::Super) so content can name it and
// set its fields. T::Reflect(reflect::TypeBuilder<T>&), when T declares one,
// lists T's own fields; the base's are inherited.
template <typename T> const reflect::TypeInfo& RegisterComponent() {
    using Base = typename T::Super;
    static_assert(std::is_base_of_v<Component, T>);
    auto& registry = reflect::TypeRegistry::Instance();
    if (const reflect::TypeInfo* known = registry.Find(std::type_index(typeid(T)))) {
        return *known;
    }
    const reflect::TypeInfo* base = nullptr;
    if constexpr (!std::is_same_v<Base, Component>) {
        base = &RegisterComponent<Base>();
    }
    reflect::TypeInfo& info = registry.Add(std::type_index(typeid(T)), T::kTypeName, base);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = []() -> void* { return static_cast<Component*>(new T()); };
    }
    if constexpr (requires(reflect::TypeBuilder<T> & builder) { T::Reflect(builder); }) {
        reflect::TypeBuilder<T> builder(info);
        T::Reflect(builder);
    }
    return info;
}

// The engine's own scene types.
void RegisterSceneTypes();

} // namespace engine
