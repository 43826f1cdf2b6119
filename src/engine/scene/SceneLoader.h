#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/LoadContext.h"

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Scene;
class Transform;

// Builds objects from content JSON (scenes and templates) and writes live
// objects back out. Bad content is reported once per problem on the debug
// log with the file and the object path, and the rest still loads.
class SceneLoader {
public:
    // Creates a scene file's objects in scene, inactive until the caller
    // activates them. False when the file cannot be read or parsed.
    static bool LoadFileInto(const std::string& path, Scene& scene);
    static bool LoadJsonInto(const reflect::Json& json, const std::string& sourceName,
                             Scene& scene);

    // A template from content/templates/<name>.json, made at once (awake and
    // enabled if active). Null, with a log line, when the template is unknown.
    static GameObject* InstantiateTemplate(std::string_view name, Transform* parent = nullptr);
    static GameObject* InstantiateTemplate(std::string_view name, const Vector3& position,
                                           const Quaternion& rotation, Transform* parent = nullptr);
    // A copy of a live object and its children; references inside the copy
    // point at the copy's own objects.
    static GameObject* Clone(GameObject& original, Transform* parent = nullptr);

    // The object and its children in the content format.
    static reflect::Json Save(GameObject& object);
    // Forgets parsed templates (tests that rewrite content).
    static void ClearTemplateCache();
};

// Short forms for game code.
inline GameObject* Instantiate(std::string_view templateName, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return SceneLoader::InstantiateTemplate(templateName, position, rotation, parent);
}
inline GameObject* Instantiate(GameObject& original, Transform* parent = nullptr) {
    return SceneLoader::Clone(original, parent);
}

} // namespace engine
