/*
 * Runs the frame and takes components through Awake, OnEnable, Start, the update passes, OnDisable
 * and OnDestroy. Activity changes flow from ApplyHierarchyActive to Wake and SetLive, which fill
 * the three update lists and the queue of pending starts that Tick works through. Those hold raw
 * pointers, so DestroyNow and DestroyComponentNow take components out before freeing them. Hooks
 * can re-enter this code, which is why flags are set before a hook runs and read again after it.
 */
#include "engine/scene/Runtime.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/SequenceScheduler.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {

Runtime* g_Current = nullptr;

// Indexed like m_Lists: 0 is Update, 1 is FixedUpdate, 2 is LateUpdate.
constexpr uint8_t kListBits[3] = {0x1, 0x2, 0x4};

struct QueuedObject {
    uint32_t index;
    uint32_t generation;
};

} // namespace

Runtime::Runtime() {
    PARKOUR_ASSERT(g_Current == nullptr, "only one runtime at a time");
    g_Current = this;
    TimeControl::Reset();
    SequenceScheduler::Instance().Clear();
    MainThreadQueue::Clear();
    m_Active = std::make_unique<Scene>("", -1);
    m_Persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

Runtime::~Runtime() {
    for (Scene* scene : {m_Active.get(), m_Persistent.get()}) {
        std::vector<Handle<GameObject>> roots(scene->Roots().begin(), scene->Roots().end());
        for (const Handle<GameObject>& root : roots) {
            if (GameObject* live = root.Get(); live != nullptr) {
                DestroyNow(*live);
            }
        }
    }
    SequenceScheduler::Instance().Clear();
    m_Active.reset();
    m_Persistent.reset();
    // Cleared last, because the hooks run by DestroyNow may call Current().
    g_Current = nullptr;
}

Runtime& Runtime::Current() {
    PARKOUR_ASSERT(g_Current != nullptr, "no runtime");
    return *g_Current;
}

bool Runtime::Exists() {
    return g_Current != nullptr;
}

Scene& Runtime::ActiveScene() {
    return *m_Active;
}
Scene& Runtime::PersistentScene() {
    return *m_Persistent;
}

void Runtime::ForEachScene(const std::function<void(Scene&)>& visit) {
    visit(*m_Active);
    visit(*m_Persistent);
}

void Runtime::AddSystem(FrameSystem* system) {
    // A repeated registration is ignored, so a system is driven once per phase, in the order
    // systems were added.
    if (std::find(m_Systems.begin(), m_Systems.end(), system) == m_Systems.end()) {
        m_Systems.push_back(system);
    }
}

void Runtime::RemoveSystem(FrameSystem* system) {
    std::erase(m_Systems, system);
}

// --- frame -------------------------------------------------------------

void Runtime::Tick(double realSeconds) {
    MainThreadQueue::Drain();
    TimeControl::BeginFrame(realSeconds);
    // A component attached during the last Update woke at once but gets Start here, ahead of its
    // first FixedUpdate.
    RunStarts();
    while (TimeControl::BeginPhysicsStep()) {
        RunList(1);
        for (FrameSystem* system : m_Systems) {
            system->PhysicsStep();
        }
        TimeControl::EndPhysicsStep();
    }
    for (FrameSystem* system : m_Systems) {
        system->PollInput();
    }
    RunList(0);
    SequenceScheduler::Instance().ResumeAfterUpdate();
    RunList(2);
    for (FrameSystem* system : m_Systems) {
        system->Draw();
    }
    SequenceScheduler::Instance().ResumeEndOfFrame();
    // Swept after drawing, so a component passed to Destroy in Update still gets this frame's
    // LateUpdate.
    Sweep();
    if (m_PendingLoad) {
        // Moved out before the call, so a load that requests another one leaves it set for the
        // next frame.
        auto load = std::move(m_PendingLoad);
        m_PendingLoad = nullptr;
        load();
    }
}

void Runtime::Quit() {
    ForEachScene([](Scene& scene) {
        for (GameObject* root : scene.Roots()) {
            std::vector<Component*> all;
            root->GetComponentsInChildren<Component>(all, true);
            for (Component* c : all) {
                // Tests m_Awoken, not m_Live, so a woken component that is now disabled is not
                // skipped.
                if (c->m_Awoken) {
                    c->OnApplicationQuit();
                }
            }
        }
    });
}

void Runtime::RunStarts() {
    // Starts may enable more components; those start next frame.
    static thread_local std::vector<Component*> batch;
    batch.clear();
    batch.swap(m_PendingStart);
    for (Component* c : batch) {
        // Cleared even if the component is skipped, so SetLive can queue it again once it is
        // enabled.
        c->m_PendingStart = false;
        if (c->m_Live && !c->m_Started) {
            // Set before the call, so toggling the component inside Start() does not queue a
            // second Start.
            c->m_Started = true;
            c->Start();
        }
    }
    batch.clear();
}

void Runtime::RunList(int list) {
    UpdateList& updates = m_Lists[list];
    const uint8_t bit = kListBits[list];
    // Fixed up front, so components added by a hook wait for the next pass. Indexing, unlike
    // iterators, survives the vector growing.
    const size_t count = updates.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updates.items[i];
        if (c == nullptr || !c->m_Started) {
            continue;
        }
        switch (list) {
        case 0:
            c->Update();
            break;
        case 1:
            c->FixedUpdate();
            break;
        default:
            c->LateUpdate();
            break;
        }
        // The slot is compared before c is read again, because the hook may have removed or freed
        // the component. One that is still listed but has its bit clear leaves the list.
        if (updates.items[i] == c && (c->m_Overrides & bit) == 0) {
            updates.items[i] = nullptr;
            c->m_ListIndex[list] = -1;
            updates.dirty = true;
        }
    }
    Compact(list);
}

// Closes the gaps left by removals and keeps the order: [A, null, B, C] becomes [A, B, C], and C's
// index goes from 3 to 2. It runs after the pass, since shifting entries during one would make
// RunList skip components.
void Runtime::Compact(int list) {
    UpdateList& updates = m_Lists[list];
    if (!updates.dirty) {
        return;
    }
    size_t out = 0;
    for (Component* c : updates.items) {
        if (c != nullptr) {
            c->m_ListIndex[list] = static_cast<int>(out);
            updates.items[out++] = c;
        }
    }
    updates.items.resize(out);
    updates.dirty = false;
}

void Runtime::AddToLists(Component& c) {
    for (int list = 0; list < 3; ++list) {
        // An index of -1 means not listed. The check prevents a double entry when OnEnable turns
        // the component off and on and the inner SetLive has already added it.
        if ((c.m_Overrides & kListBits[list]) != 0 && c.m_ListIndex[list] < 0) {
            c.m_ListIndex[list] = static_cast<int>(m_Lists[list].items.size());
            m_Lists[list].items.push_back(&c);
        }
    }
}

void Runtime::RemoveFromLists(Component& c) {
    for (int list = 0; list < 3; ++list) {
        if (c.m_ListIndex[list] >= 0) {
            // Leaves a hole instead of erasing, so the other components' stored indices stay
            // right.
            m_Lists[list].items[static_cast<size_t>(c.m_ListIndex[list])] = nullptr;
            m_Lists[list].dirty = true;
            c.m_ListIndex[list] = -1;
        }
    }
}

// --- lifecycle -----------------------------------------------------------

void Runtime::Wake(Component& c) {
    if (!c.m_Awoken) {
        // Set first, so Awake is not entered twice if it changes the object's active state.
        c.m_Awoken = true;
        c.Awake();
    }
}

void Runtime::SetLive(Component& c, bool live) {
    if (c.m_Live == live) {
        return;
    }
    c.m_Live = live;
    if (live) {
        c.OnEnable();
        // OnEnable may have disabled the component again, and then it must stay out of the lists.
        if (c.m_Live) {
            AddToLists(c);
            if (!c.m_Started && !c.m_PendingStart) {
                c.m_PendingStart = true;
                m_PendingStart.push_back(&c);
            }
        }
    } else {
        RemoveFromLists(c);
        SequenceScheduler::Instance().StopAllOf(&c);
        c.OnDisable();
    }
}

void Runtime::OnComponentAttached(Component& c) {
    GameObject& object = *c.m_GameObject;
    // Nothing runs on an inactive object; ApplyHierarchyActive wakes the component when the object
    // becomes active.
    if (!object.m_ActiveInHierarchy) {
        return;
    }
    Wake(c);
    // Checked after Awake, which may have disabled the component, deactivated the object or
    // requested destruction.
    if (c.m_Enabled && object.m_ActiveInHierarchy && !c.IsDestroyRequested()) {
        SetLive(c, true);
    }
}

void Runtime::OnComponentEnabledChanged(Component& c) {
    if (!c.m_GameObject->m_ActiveInHierarchy || !c.m_Awoken) {
        return;
    }
    SetLive(c, c.m_Enabled);
}

void Runtime::OnHierarchyActiveChanged(GameObject& object) {
    if (object.m_Dormant) {
        return;
    }
    const Transform* parent = object.m_Transform->GetParent();
    const bool parentActive = parent == nullptr || parent->GetGameObject()->m_ActiveInHierarchy;
    ApplyHierarchyActive(object, parentActive);
}

void Runtime::ApplyHierarchyActive(GameObject& object, bool parentActive) {
    const bool active = parentActive && object.m_ActiveSelf && !object.m_Dormant;
    // An unchanged state ends the walk. Below a child switched off by its own flag, toggling the
    // parent therefore touches nothing.
    if (active == object.m_ActiveInHierarchy) {
        return;
    }
    object.m_ActiveInHierarchy = active;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < object.m_Components.size(); ++i) {
        Component& c = *object.m_Components[i];
        if (active) {
            Wake(c);
            if (c.m_Enabled && object.m_ActiveInHierarchy) {
                SetLive(c, true);
            }
        } else {
            SetLive(c, false);
        }
    }
    const auto& children = object.m_Transform->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        // Passes the stored flag, not the local one, because a hook above may have switched the
        // object off again.
        ApplyHierarchyActive(*children[i]->GetGameObject(), object.m_ActiveInHierarchy);
    }
}

void Runtime::ActivateLoadedObjects(Scene& scene) {
    // A copy, because waking hooks can add or remove roots.
    const std::vector<GameObject*> roots = scene.Roots();
    for (GameObject* root : roots) {
        GameObject::Awaken(root);
    }
}

// --- destruction -----------------------------------------------------------

void Runtime::QueueDestroy(Object* object) {
    m_DestroyQueue.push_back(object);
}

void Runtime::Sweep() {
    // Handles, not pointers: destroying a parent frees children queued too.
    while (!m_DestroyQueue.empty()) {
        static thread_local std::vector<QueuedObject> batch;
        batch.clear();
        for (Object* object : m_DestroyQueue) {
            batch.push_back({object->GetInstanceID(), object->SlotGeneration()});
        }
        // Emptied before anything is destroyed, so objects queued by OnDestroy hooks form the next
        // batch of this same sweep.
        m_DestroyQueue.clear();
        for (const QueuedObject& queued : batch) {
            Object* object = ObjectRegistry::Resolve(queued.index, queued.generation);
            if (object == nullptr) {
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(object); go != nullptr) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(object); c != nullptr) {
                DestroyComponentNow(*c);
            }
        }
    }
}

void Runtime::DestroyImmediate(GameObject* object) {
    if (object != nullptr) {
        DestroyNow(*object);
    }
}

void Runtime::DestroyNow(GameObject& object) {
    // Disable the subtree, tell every component, then free bottom-up.
    if (object.m_ActiveInHierarchy) {
        // Clearing the self flag as well keeps the object inactive if a hook causes its activity
        // to be worked out again.
        object.m_ActiveSelf = false;
        ApplyHierarchyActive(object, false);
    }
    std::vector<GameObject*> subtree;
    // Lists parents before children: A with children B and D, and C under B, gives A, B, C, D. The
    // reverse walk at the end then frees D, C, B, A.
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (Transform* child : o.m_Transform->Children()) {
            collect(*child->GetGameObject());
        }
    };
    collect(object);
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->m_Components.size(); ++i) {
            Component& c = *o->m_Components[i];
            // SetLive has stopped the sequences of live components; this also catches those begun
            // in OnDisable.
            SequenceScheduler::Instance().StopAllOf(&c);
            if (c.m_Awoken) {
                c.m_Awoken = false;
                c.OnDestroy();
            }
        }
    }
    Transform* parent = object.m_Transform->GetParent();
    Scene* scene = object.m_Scene;
    if (parent != nullptr) {
        std::erase(parent->m_Children, object.m_Transform);
        object.m_Transform->m_Parent = nullptr;
    } else if (scene != nullptr) {
        scene->RemoveRoot(&object);
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->m_Components) {
            // A pointer left in the queue would be followed by RunStarts after the component is
            // gone.
            std::erase(m_PendingStart, c.get());
        }
        if (o->m_Scene != nullptr) {
            o->m_Scene->Release(o).reset();
        }
    }
}

void Runtime::DestroyComponentNow(Component& c) {
    if (dynamic_cast<Transform*>(&c) != nullptr) {
        Debug::LogFormat("a transform cannot be destroyed: {}", c.m_GameObject->GetPath());
        return;
    }
    SetLive(c, false);
    if (c.m_Awoken) {
        c.m_Awoken = false;
        c.OnDestroy();
    }
    std::erase(m_PendingStart, &c);
    GameObject& object = *c.m_GameObject;
    // This frees the component, so c must not be used afterwards.
    std::erase_if(object.m_Components,
                  [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// --- scenes ------------------------------------------------------------------

Scene& Runtime::ReplaceActiveScene(std::string name, int buildIndex) {
    // Called while the objects still exist, so systems can let go of them.
    for (FrameSystem* system : m_Systems) {
        system->BeforeSceneUnload(*m_Active);
    }
    // Handles: a root may already be gone when another's OnDestroy took it.
    std::vector<Handle<GameObject>> roots(m_Active->Roots().begin(), m_Active->Roots().end());
    for (const Handle<GameObject>& root : roots) {
        if (GameObject* live = root.Get(); live != nullptr) {
            DestroyNow(*live);
        }
    }
    // Until this assignment ActiveScene() is the old scene, which is what OnDestroy hooks see.
    m_Active = std::make_unique<Scene>(std::move(name), buildIndex);
    return *m_Active;
}

} // namespace engine
