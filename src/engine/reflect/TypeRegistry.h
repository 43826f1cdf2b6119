#pragma once

#include "engine/reflect/FieldCodec.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine::reflect {

// Field readers receive the object as a pointer to T's reflection root
// (T::ReflectRoot, e.g. Component), so any registered type can be set
// through the root pointer that content loading holds.
template <typename T> T* FromRoot(void* object) {
    return static_cast<T*>(static_cast<typename T::ReflectRoot*>(object));
}
template <typename T> const T* FromRoot(const void* object) {
    return static_cast<const T*>(static_cast<const typename T::ReflectRoot*>(object));
}

// One field of a type: declared once, used by scene files, templates,
// presets and copies of live objects.
struct FieldInfo {
    std::string name;
    std::function<bool(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* object, SaveContext& ctx)> write;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    // Null for abstract types. The object is returned as the registered type's
    // root base pointer (see TypeRegistry::Register).
    std::function<void*()> create;
    std::vector<FieldInfo> fields;

    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view fieldName) const;
    bool IsA(const TypeInfo& other) const;
    // Sets one field; false (and one log line through ctx) when the field is
    // unknown or the value does not fit.
    bool SetField(void* object, std::string_view fieldName, const Json& value,
                  LoadContext& ctx) const;
    // Every field of this type and its bases, base fields first.
    Json WriteFields(const void* object, SaveContext& ctx) const;
};

template <typename T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_Info(info) {}

    template <typename F> TypeBuilder& Field(std::string name, F T::*member) {
        FieldInfo field;
        field.name = std::move(name);
        field.read = [member](void* object, const Json& value, LoadContext& ctx) {
            return FieldCodec<F>::Read(value, FromRoot<T>(object)->*member, ctx);
        };
        field.write = [member](const void* object, SaveContext& ctx) {
            return FieldCodec<F>::Write(FromRoot<T>(object)->*member, ctx);
        };
        m_Info.fields.push_back(std::move(field));
        return *this;
    }

    // A field read and written through functions (derived or validated values).
    template <typename F>
    TypeBuilder& Property(std::string name, std::function<F(const T&)> get,
                          std::function<void(T&, const F&)> set) {
        FieldInfo field;
        field.name = std::move(name);
        field.read = [set](void* object, const Json& value, LoadContext& ctx) {
            F v{};
            if (!FieldCodec<F>::Read(value, v, ctx)) {
                return false;
            }
            set(*FromRoot<T>(object), v);
            return true;
        };
        field.write = [get](const void* object, SaveContext& ctx) {
            return FieldCodec<F>::Write(get(*FromRoot<T>(object)), ctx);
        };
        m_Info.fields.push_back(std::move(field));
        return *this;
    }

private:
    TypeInfo& m_Info;
};

// Registered types by name. Filled at start-up by each module's
// registration function, so content can name them.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    TypeInfo& Add(std::type_index type, std::string name, const TypeInfo* base);
    std::vector<const TypeInfo*> All() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m_ByName;
    std::map<std::type_index, TypeInfo*> m_ByType;
};

} // namespace engine::reflect
