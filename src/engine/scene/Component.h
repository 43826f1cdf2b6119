#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/time/Sequence.h"

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct CapsuleContact;

namespace reflect {
struct TypeInfo;
template <typename T> class TypeBuilder;
} // namespace reflect

// Base of every component. The runtime calls the non-virtual entry points;
// they call the private hooks, whose defaults do nothing. The base owns the
// lifecycle state, so Awake runs once, Start runs once before the first
// update, and OnEnable/OnDisable always alternate.
//
// Only components that override Update, FixedUpdate or LateUpdate are
// visited for them: the empty default tells the runtime to stop calling it.
class Component : public Object {
public:
    GameObject* GetGameObject() const { return m_GameObject; }
    Transform* GetTransform() const;
    const std::string& GetName() const;
    bool CompareTag(std::string_view tag) const;

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return m_Live; }
    bool HasStarted() const { return m_Started; }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Sequences stop when this component is disabled, destroyed, or its
    // object deactivated.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Name under which the type is registered (the content name).
    virtual const char* GetTypeName() const = 0;
    // The registered type information; null for an unregistered type.
    const reflect::TypeInfo* GetTypeInfo() const;
    using ReflectRoot = Component;

    // Physics entry points; called inside a physics step.
    void DispatchTriggerEnter(Collider& other) { OnTriggerEnter(other); }
    void DispatchTriggerStay(Collider& other) { OnTriggerStay(other); }
    void DispatchTriggerExit(Collider& other) { OnTriggerExit(other); }
    void DispatchCapsuleContact(const CapsuleContact& contact) { OnCapsuleContact(contact); }

    // Registers the base's own fields (the enabled flag is handled by the loader).
    static void Reflect(reflect::TypeBuilder<Component>&) {}

    ~Component() override = default;

protected:
    Component() = default;

private:
    friend class Runtime;
    friend class GameObject;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCapsuleContact(const CapsuleContact&) {}
    virtual void OnApplicationQuit() {}

    GameObject* m_GameObject = nullptr;
    // Index in each of the runtime's update lists, -1 when not listed.
    int m_ListIndex[3] = {-1, -1, -1};
    // Bits of the update hooks this type overrides (cleared by the defaults).
    uint8_t m_Overrides = 0x7;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_Live = false;
    bool m_PendingStart = false;
};

} // namespace engine

// Declares the content name and the registered base of a component class.
#define PARKOUR_COMPONENT(Type, BaseType)                                                          \
public:                                                                                            \
    using Super = BaseType;                                                                        \
    static constexpr const char* kTypeName = #Type;                                                \
    const char* GetTypeName() const override {                                                     \
        return kTypeName;                                                                          \
    }                                                                                              \
                                                                                                   \
private:
