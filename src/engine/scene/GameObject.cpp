/*
 * Builds scene objects, links them into the transform tree and searches that tree. A scene owns
 * each object through Adopt and Release, while parent and child links are plain pointers between
 * transforms. Changes to activity or components are made here first and then reported to the
 * Runtime, which must see the finished state. Searches start from each scene's roots and descend
 * through the children.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

#include <functional>

namespace engine {

// The transform is placed directly at index 0 without going through Attach, so the runtime is not
// notified of it here. The destructor relies on that position.
GameObject::GameObject(std::string name) : m_Name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->m_GameObject = this;
    m_Transform = transform.get();
    m_Components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components die before the transform, which some of them read.
    while (m_Components.size() > 1) {
        // Popping from the back leaves index 0 for last; a single clear() would promise no order
        // of destruction.
        m_Components.pop_back();
    }
    m_Components.clear();
}

// The parent's scene wins over the active scene, so a child always starts in the same scene as its
// parent.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    Scene& scene = parent != nullptr ? *parent->GetGameObject()->GetScene() : runtime.ActiveScene();
    GameObject* object = scene.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    if (parent != nullptr) {
        // A child must not stay among the scene's roots, or the searches would reach it twice:
        // once as a root and once through its parent.
        scene.RemoveRoot(object);
        object->m_Transform->m_Parent = parent;
        parent->m_Children.push_back(object->m_Transform);
    }
    // Comes after linking, because whether the object is active in the hierarchy depends on its
    // parent.
    runtime.OnHierarchyActiveChanged(*object);
    return object;
}

// Same linking as Create, but the runtime is not told, so m_ActiveInHierarchy keeps its initial
// false until Awaken.
GameObject* GameObject::CreateDormant(Scene& scene, std::string name, Transform* parent) {
    GameObject* object = scene.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    object->m_Dormant = true;
    if (parent != nullptr) {
        scene.RemoveRoot(object);
        object->m_Transform->m_Parent = parent;
        parent->m_Children.push_back(object->m_Transform);
    }
    return object;
}

void GameObject::Awaken(GameObject* root) {
    std::function<void(GameObject&)> clear = [&](GameObject& o) {
        o.m_Dormant = false;
        for (Transform* child : o.m_Transform->Children()) {
            clear(*child->GetGameObject());
        }
    };
    // The whole subtree is cleared before the single notification, so no descendant is still
    // marked dormant when the runtime handles the root.
    clear(*root);
    Runtime::Current().OnHierarchyActiveChanged(*root);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set before the runtime hears of the component, since calls such as
    // GetTransform() dereference it.
    raw->m_GameObject = this;
    m_Components.push_back(std::move(component));
    Runtime::Current().OnComponentAttached(*raw);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) {
        return;
    }
    m_ActiveSelf = active;
    Runtime::Current().OnHierarchyActiveChanged(*this);
}

// Walks from the object up to its root and prepends each name: "/Name", then "/Child/Name", then
// "/Root/Child/Name".
std::string GameObject::GetPath() const {
    std::string path;
    for (const Transform* t = m_Transform; t != nullptr; t = t->GetParent()) {
        path.insert(0, "/" + t->GetGameObject()->GetName());
    }
    return path;
}

// Transfers ownership one object at a time, parent before children, and leaves the transform links
// untouched, which is why the recursion can still follow them. An object already in the target, or
// in no scene, ends the descent there.
void GameObject::MoveSubtree(GameObject* object, Scene& target) {
    Scene* source = object->m_Scene;
    if (source == &target || source == nullptr) {
        return;
    }
    // This local owner keeps the object alive between leaving one scene and entering the other.
    std::unique_ptr<GameObject> owned = source->Release(object);
    const bool wasRoot = object->m_Transform->GetParent() == nullptr;
    source->RemoveRoot(object);
    target.Adopt(std::move(owned));
    // Descendants keep their parent, so they must not remain in the target's root list.
    if (!wasRoot) {
        target.RemoveRoot(object);
    }
    for (Transform* child : object->m_Transform->Children()) {
        MoveSubtree(child->GetGameObject(), target);
    }
}

// Null is ignored. An object with a parent is logged and left where it is, since moving it would
// split the tree across two scenes.
void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    if (object->m_Transform->GetParent() != nullptr) {
        Debug::LogFormat("DontDestroyOnLoad only works for root objects: {}", object->GetPath());
        return;
    }
    MoveSubtree(object, Runtime::Current().PersistentScene());
}

// Returns the first match, parents before their children, and skips inactive subtrees.
// ForEachScene keeps going after a match, so the null check on found stops later roots from
// replacing it.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Runtime::Current().ForEachScene([&](Scene& scene) {
        for (GameObject* root : scene.Roots()) {
            if (found == nullptr) {
                detail::VisitHierarchy<GameObject>(root, false, [&](const GameObject* o) {
                    if (o->CompareTag(tag)) {
                        found = const_cast<GameObject*>(o);
                    }
                    return found != nullptr;
                });
            }
        }
    });
    return found;
}

// Appends to out without clearing it. The visitor returns false to keep the walk going after a
// match.
void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    Runtime::Current().ForEachScene([&](Scene& scene) {
        for (GameObject* root : scene.Roots()) {
            detail::VisitHierarchy<GameObject>(root, false, [&](const GameObject* o) {
                if (o->CompareTag(tag)) {
                    out.push_back(const_cast<GameObject*>(o));
                }
                return false;
            });
        }
    });
}

// A leading slash selects the path lookup: "/Level/Start" looks for a root named "Level" and asks
// its transform for "Start". Without the slash, the first active object with that name is
// returned.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    if (!nameOrPath.empty() && nameOrPath.front() == '/') {
        std::string_view rest = nameOrPath.substr(1);
        const size_t slash = rest.find('/');
        const std::string_view rootName = rest.substr(0, slash);
        const std::string_view below =
            slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        Runtime::Current().ForEachScene([&](Scene& scene) {
            for (GameObject* root : scene.Roots()) {
                // Unlike the search by name, this does not test whether the root is active. If the
                // rest of the path is not found below one root, the next root of the same name is
                // tried.
                if (found == nullptr && root->GetName() == rootName) {
                    Transform* t = root->GetTransform()->Find(below);
                    found = t != nullptr ? t->GetGameObject() : nullptr;
                }
            }
        });
        return found;
    }
    Runtime::Current().ForEachScene([&](Scene& scene) {
        for (GameObject* root : scene.Roots()) {
            if (found == nullptr) {
                detail::VisitHierarchy<GameObject>(root, false, [&](const GameObject* o) {
                    if (o->GetName() == nameOrPath) {
                        found = const_cast<GameObject*>(o);
                    }
                    return found != nullptr;
                });
            }
        }
    });
    return found;
}

} // namespace engine
