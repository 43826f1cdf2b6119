#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;

// A subsystem the frame loop drives at its fixed moments (physics world,
// input devices, renderer). Registered with the runtime; not owned by it.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After the FixedUpdate pass of each physics step (world step, triggers).
    virtual void PhysicsStep() {}
    // Before the Update pass.
    virtual void PollInput() {}
    // After LateUpdate; the app draws here.
    virtual void Draw() {}
    // Before a scene's objects are destroyed by a load.
    virtual void BeforeSceneUnload(Scene&) {}
};

// The frame loop and the owner of the loaded scenes. One per process at a
// time; Current() is the live one. Order of a frame:
//   main-thread queue, time, pending Start(), physics steps (FixedUpdate then
//   the world step, repeated), input, Update(), sequences (next frame and
//   seconds), LateUpdate(), draw, end-of-frame sequences, destruction, then a
//   requested scene load.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    // Runs one frame of the given real duration (headless: 1/60).
    void Tick(double realSeconds);
    // Calls OnApplicationQuit on every live component.
    void Quit();

    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);

    Scene& ActiveScene();
    Scene& PersistentScene();
    // Every loaded scene, the persistent one last.
    void ForEachScene(const std::function<void(Scene&)>& visit);

    // Destroys the active scene's objects now (not the persistent ones) and
    // installs an empty scene of that name and index.
    Scene& ReplaceActiveScene(std::string name, int buildIndex);
    // Wakes the objects of a freshly loaded scene (Awake/OnEnable).
    void ActivateLoadedObjects(Scene& scene);
    // Runs the pending load request, if any (between frames).
    void SetPendingLoad(std::function<void()> load) { m_PendingLoad = std::move(load); }

    // Lifecycle plumbing for GameObject/Component.
    void QueueDestroy(Object* object);
    void OnComponentAttached(Component& component);
    void OnHierarchyActiveChanged(GameObject& object);
    void OnComponentEnabledChanged(Component& component);
    void DestroyImmediate(GameObject* object);

    // Counts for tests and benchmarks.
    size_t UpdateListSize() const { return m_Lists[0].items.size(); }

private:
    struct UpdateList {
        std::vector<Component*> items;
        bool dirty = false;
    };

    void SetLive(Component& component, bool live);
    void Wake(Component& component);
    void ApplyHierarchyActive(GameObject& object, bool parentActive);
    void AddToLists(Component& component);
    void RemoveFromLists(Component& component);
    void Compact(int list);
    void RunStarts();
    void RunList(int list);
    void Sweep();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);

    std::unique_ptr<Scene> m_Active;
    std::unique_ptr<Scene> m_Persistent;
    UpdateList m_Lists[3];
    std::vector<Component*> m_PendingStart;
    std::vector<Object*> m_DestroyQueue;
    std::vector<Object*> m_Destroying;
    std::vector<FrameSystem*> m_Systems;
    std::function<void()> m_PendingLoad;
};

} // namespace engine
