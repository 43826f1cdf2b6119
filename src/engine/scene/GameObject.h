#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// An object of a scene: name, tag, layer, active flag, a transform and
// components. Owned by its scene; handles to it read as null once it is
// destroyed (at the end of the frame of Destroy).
class GameObject final : public Object {
public:
    // Creates an active object in the active scene (under parent if given).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& GetTag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    Transform* GetTransform() const { return m_Transform; }
    Scene* GetScene() const { return m_Scene; }
    // "/Root/Child/Name" within its scene.
    std::string GetPath() const;

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Adds an already constructed component (from content).
    Component* Attach(std::unique_ptr<Component> component);

    template <typename T> T* GetComponent() const {
        for (const auto& c : m_Components) {
            if (auto* typed = dynamic_cast<T*>(c.get());
                typed != nullptr && !c->IsDestroyRequested()) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components) {
            if (auto* typed = dynamic_cast<T*>(c.get());
                typed != nullptr && !c->IsDestroyRequested()) {
                out.push_back(typed);
            }
        }
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    static GameObject* FindWithTag(std::string_view tag);
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
    // Finds by path ("/Level/Start") or by name anywhere ("Start").
    static GameObject* Find(std::string_view nameOrPath);
    template <typename T> static T* FindObjectOfType(bool includeInactive = false);
    template <typename T>
    static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);

    // For loaders: an object that stays asleep (no Awake, no OnEnable, not
    // active in the hierarchy) until Awaken is called on its root.
    static GameObject* CreateDormant(Scene& scene, std::string name, Transform* parent);
    void SetActiveSelfDormant(bool active) { m_ActiveSelf = active; }
    // Wakes a dormant subtree: its active objects get Awake and OnEnable.
    static void Awaken(GameObject* root);

    // Keeps a root object (and its children) across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;
    friend class SceneLoader;
    explicit GameObject(std::string name);
    // Moves an object and its descendants into another scene's ownership.
    static void MoveSubtree(GameObject* object, Scene& target);

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_Dormant = false;
    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr;
    size_t m_SceneIndex = 0;
    std::vector<std::unique_ptr<Component>> m_Components;
};

namespace detail {
template <typename T, typename Visit>
bool VisitHierarchy(const GameObject* object, bool includeInactive, const Visit& visit) {
    if (!includeInactive && !object->ActiveInHierarchy()) {
        return false;
    }
    if (visit(object)) {
        return true;
    }
    for (Transform* child : object->GetTransform()->Children()) {
        if (VisitHierarchy<T>(child->GetGameObject(), includeInactive, visit)) {
            return true;
        }
    }
    return false;
}
} // namespace detail

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::VisitHierarchy<T>(this, includeInactive, [&](const GameObject* o) {
        found = o->GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    detail::VisitHierarchy<T>(this, includeInactive, [&](const GameObject* o) {
        o->GetComponents<T>(out);
        return false;
    });
}

template <typename T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_Transform; t != nullptr; t = t->GetParent()) {
        if (T* found = t->GetGameObject()->GetComponent<T>(); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

template <typename T> T* Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}

template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}

template <typename T> T* Component::GetComponentInParent() const {
    return m_GameObject->GetComponentInParent<T>();
}

} // namespace engine

#include "engine/scene/SceneQueries.h"
