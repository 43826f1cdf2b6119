/*
 * Searches the object trees of the runtime's scenes for components by type, starting from each
 * scene's root objects.
 */
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace engine {

template <typename T> T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    Runtime::Current().ForEachScene([&](Scene& scene) {
        for (GameObject* root : scene.Roots()) {
            // The walk over scenes and roots runs to its end, so this test keeps the first match
            // from being overwritten.
            if (found == nullptr) {
                found = root->GetComponentInChildren<T>(includeInactive);
            }
        }
    });
    return found;
}

template <typename T>
void GameObject::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
    Runtime::Current().ForEachScene([&](Scene& scene) {
        for (GameObject* root : scene.Roots()) {
            root->GetComponentsInChildren<T>(out, includeInactive);
        }
    });
}

} // namespace engine
