#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The objects of one loaded scene. Owns every object in it; the hierarchy
// itself lives in the transforms.
class Scene {
public:
    Scene(std::string name, int buildIndex) : m_Name(std::move(name)), m_BuildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return m_Name; }
    int GetBuildIndex() const { return m_BuildIndex; }
    const std::string& GetPath() const { return m_Path; }
    void SetPath(std::string path) { m_Path = std::move(path); }

    // Root objects in creation order.
    const std::vector<GameObject*>& Roots() const { return m_Roots; }
    size_t ObjectCount() const { return m_Objects.size(); }

    // Takes ownership; the object becomes a root unless its transform has a parent.
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    // Gives up ownership of one object (not its children).
    std::unique_ptr<GameObject> Release(GameObject* object);
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);

private:
    std::string m_Name;
    std::string m_Path;
    int m_BuildIndex = -1;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<GameObject*> m_Roots;
};

} // namespace engine
