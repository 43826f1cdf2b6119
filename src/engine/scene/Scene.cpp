/*
 * Owns a scene's objects in one array and keeps a separate list of its roots. Each object stores
 * its own array index, which Adopt and Release maintain so that removal needs no search.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

Scene::~Scene() {
    // Children first, so no object outlives the transforms it points at.
    while (!m_Objects.empty()) {
        m_Objects.pop_back();
    }
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->m_Scene = this;
    raw->m_SceneIndex = m_Objects.size();
    m_Objects.push_back(std::move(object));
    if (raw->GetTransform()->GetParent() == nullptr) {
        m_Roots.push_back(raw);
    }
    return raw;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    const size_t index = object->m_SceneIndex;
    std::unique_ptr<GameObject> owned = std::move(m_Objects[index]);
    // Swap-remove keeps release O(1); the moved object's index is updated.
    if (index + 1 != m_Objects.size()) {
        // Releasing B from [A, B, C, D] leaves [A, D, C]. The last object skips this step, because
        // its slot is already empty.
        m_Objects[index] = std::move(m_Objects.back());
        m_Objects[index]->m_SceneIndex = index;
    }
    m_Objects.pop_back();
    object->m_Scene = nullptr;
    return owned;
}

void Scene::AddRoot(GameObject* object) {
    if (std::find(m_Roots.begin(), m_Roots.end(), object) == m_Roots.end()) {
        m_Roots.push_back(object);
    }
}

// Only the list changes; the scene still owns the object.
void Scene::RemoveRoot(GameObject* object) {
    std::erase(m_Roots, object);
}

} // namespace engine
