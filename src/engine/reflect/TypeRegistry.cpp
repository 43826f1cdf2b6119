/*
 * Keeps the table of reflected types and moves field values between JSON and live objects. Types
 * are linked to their bases by raw pointers, and lookups and writes follow that chain. The
 * registry owns each TypeInfo through the name map, while the type map only points at it.
 */
#include "engine/reflect/TypeRegistry.h"

namespace engine::reflect {

// The nearest type wins, so a derived field hides a base field of the same name. The result points
// into the fields vector, and adding fields to that type may invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* type = this; type != nullptr; type = type->base) {
        for (const FieldInfo& field : type->fields) {
            if (field.name == fieldName) {
                return &field;
            }
        }
    }
    return nullptr;
}

// Compares addresses, not names. A type counts as itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type != nullptr; type = type->base) {
        if (type == &other) {
            return true;
        }
    }
    return false;
}

bool TypeInfo::SetField(void* object, std::string_view fieldName, const Json& value,
                        LoadContext& ctx) const {
    const FieldInfo* field = FindField(fieldName);
    if (field == nullptr) {
        ctx.Error("unknown field '" + std::string(fieldName) + "' of " + name);
        return false;
    }
    if (!field->read(object, value, ctx)) {
        ctx.Error("field '" + std::string(fieldName) + "' of " + name + " cannot take " +
                  value.dump());
        return false;
    }
    return true;
}

Json TypeInfo::WriteFields(const void* object, SaveContext& ctx) const {
    Json out = Json::object();
    if (base != nullptr) {
        // Base values go in first, so a derived field of the same name overwrites them, in line
        // with what FindField picks.
        out = base->WriteFields(object, ctx);
    }
    for (const FieldInfo& field : fields) {
        out[field.name] = field.write(object, ctx);
    }
    return out;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second;
}

// Adding a type again returns the existing entry, and the new name and base are ignored.
TypeInfo& TypeRegistry::Add(std::type_index type, std::string name, const TypeInfo* base) {
    auto existing = m_ByType.find(type);
    if (existing != m_ByType.end()) {
        return *existing->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->base = base;
    // Taken before the move below, which leaves info empty.
    TypeInfo* raw = info.get();
    m_ByName[std::move(name)] = std::move(info);
    m_ByType[type] = raw;
    return *raw;
}

// The order is by name, since it follows the map.
std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    for (const auto& [name, info] : m_ByName) {
        all.push_back(info.get());
    }
    return all;
}

} // namespace engine::reflect
