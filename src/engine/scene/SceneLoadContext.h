#pragma once

#include "engine/reflect/LoadContext.h"

#include <string_view>

namespace engine {

class GameObject;
class Scene;

// Load context of a scene file or template: resolves references by path.
// "/A/B" starts at the file's root (the scene's roots, or the template's own
// root object), "B/C" and "." and ".." start at the referring object.
class SceneLoadContext : public reflect::LoadContext {
public:
    Scene* scene = nullptr;
    GameObject* templateRoot = nullptr;
    GameObject* current = nullptr;

    GameObject* ResolvePath(std::string_view path, GameObject* from, GameObject* root) const;
};

// Save context for copies of live objects: references inside the copied
// subtree are written as paths from its root, others as direct ids.
class SceneSaveContext : public reflect::SaveContext {
public:
    GameObject* root = nullptr;
    GameObject* current = nullptr;
};

} // namespace engine
