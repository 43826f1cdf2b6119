/*
 * Pins down the order in which the engine calls component hooks. Each table case drives a new
 * runtime through some object operations and ticks, while its probes write to one shared journal
 * that is then compared with the expected list. Because the journal is static, it is cleared
 * before each case. Two further tests cover handles to destroyed objects and the size of the
 * update list.
 */
#include "Probe.h"

#include "engine/reflect/LoadContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>

namespace scene_test {
namespace {

using engine::GameObject;
using Journal = std::vector<std::string>;

// About 0.0167 s, which the first case expects to pass without a physics step; the case with a
// 0.02 s tick expects one. Cases that tick twice turn the probe's updates off, so time adding up
// to a step leaves no entry.
constexpr double kFrame = 1.0 / 60.0;

struct LifecycleCase {
    const char* name;
    // Runs with a fresh runtime; returns the journal entries it expects.
    std::function<void(engine::Runtime&)> act;
    // The whole journal, compared entry by entry, so a surplus hook fails just as a missing one
    // does.
    Journal expected;
};

// Returns the probe so that a case can silence its per-frame hooks before the first tick.
Probe* Add(GameObject* object, const char* label) {
    Probe* probe = object->AddComponent<Probe>();
    probe->label = label;
    return probe;
}

// Objects get their components' labels only after AddComponent has run the
// first hooks, so these probes say "p" for Awake/OnEnable of a new object.
const LifecycleCase kCases[] = {
    {"create then first frame",
     [](engine::Runtime& rt) {
         Add(GameObject::Create("a"), "a");
         rt.Tick(kFrame);
     },
     {"p:Awake", "p:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}},
    {"physics step runs between start and update",
     [](engine::Runtime& rt) {
         Add(GameObject::Create("a"), "a");
         rt.Tick(0.02);
     },
     {"p:Awake", "p:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}},
    {"disable and enable a component: no second Awake or Start",
     [](engine::Runtime& rt) {
         Probe* p = Add(GameObject::Create("a"), "a");
         p->updates = false;
         rt.Tick(kFrame);
         // Two switches between ticks must each leave their hook, not cancel out.
         p->SetEnabled(false);
         p->SetEnabled(true);
         rt.Tick(kFrame);
     },
     {"p:Awake", "p:OnEnable", "a:Start", "a:OnDisable", "a:OnEnable"}},
    {"disabled before its first frame starts only once enabled",
     [](engine::Runtime& rt) {
         Probe* p = Add(GameObject::Create("a"), "a");
         p->updates = false;
         // Awake has already run, but Start is still due. It is held back through the first tick
         // and comes in the second, after OnEnable.
         p->SetEnabled(false);
         rt.Tick(kFrame);
         p->SetEnabled(true);
         rt.Tick(kFrame);
     },
     {"p:Awake", "p:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start"}},
    {"deactivating the parent disables the child's components",
     [](engine::Runtime& rt) {
         GameObject* parent = GameObject::Create("parent");
         GameObject* child = GameObject::Create("child", parent->GetTransform());
         Add(parent, "parent")->updates = false;
         Add(child, "child")->updates = false;
         rt.Tick(kFrame);
         // Switching the parent off already disables the child's probe, so the child's own call
         // adds no entry. When the parent returns, the child is still off by its own flag, and its
         // OnEnable comes only with the last call.
         parent->SetActive(false);
         child->SetActive(false);
         parent->SetActive(true);
         child->SetActive(true);
     },
     {"p:Awake", "p:OnEnable", "p:Awake", "p:OnEnable", "parent:Start", "child:Start",
      "parent:OnDisable", "child:OnDisable", "parent:OnEnable", "child:OnEnable"}},
    {"added to an inactive object: asleep until activated",
     [](engine::Runtime& rt) {
         GameObject* o = GameObject::Create("a");
         // Inactive before the probe is added, so Awake waits and the label is set first: the
         // entry reads "a:Awake", not "p:Awake".
         o->SetActive(false);
         Probe* p = Add(o, "a");
         p->updates = false;
         rt.Tick(kFrame);
         o->SetActive(true);
         rt.Tick(kFrame);
     },
     {"a:Awake", "a:OnEnable", "a:Start"}},
    {"destroy runs at the end of the frame",
     [](engine::Runtime& rt) {
         GameObject* o = GameObject::Create("a");
         Add(o, "a")->updates = false;
         rt.Tick(kFrame);
         engine::Object::Destroy(o);
         // A marker in the journal: the teardown hooks must come after it, which shows that
         // Destroy only files a request.
         Probe::Journal().push_back("requested");
         rt.Tick(kFrame);
     },
     {"p:Awake", "p:OnEnable", "a:Start", "requested", "a:OnDisable", "a:OnDestroy"}},
    {"destroying a component leaves the object",
     [](engine::Runtime& rt) {
         GameObject* o = GameObject::Create("a");
         Probe* p = Add(o, "a");
         p->updates = false;
         Add(o, "b")->updates = false;
         rt.Tick(kFrame);
         // Only the first probe is torn down; "b" must get neither OnDisable nor OnDestroy.
         engine::Object::Destroy(p);
         rt.Tick(kFrame);
     },
     {"p:Awake", "p:OnEnable", "p:Awake", "p:OnEnable", "a:Start", "b:Start", "a:OnDisable",
      "a:OnDestroy"}},
    {"instantiate a live object",
     [](engine::Runtime& rt) {
         GameObject* o = GameObject::Create("a");
         Add(o, "orig")->updates = false;
         rt.Tick(kFrame);
         // The copy has its fields before its first hooks run, hence "orig:Awake" where a new
         // probe would say "p:Awake". It also inherits updates = false and gets a Start of its own
         // in the next tick.
         engine::Instantiate(*o);
         rt.Tick(kFrame);
     },
     {"p:Awake", "p:OnEnable", "orig:Start", "orig:Awake", "orig:OnEnable", "orig:Start"}},
    {"scene load: old scene torn down, then Awake/OnEnable, notification, Start",
     [](engine::Runtime& rt) {
         Add(GameObject::Create("old"), "old")->updates = false;
         rt.Tick(kFrame);
         // Must stay silent on this route: the expected journal holds "loaded:next" once, and the
         // push after ActivateLoadedObjects already writes it.
         const int id = engine::SceneManager::AddSceneLoaded(
             [](engine::Scene& s) { Probe::Journal().push_back("loaded:" + s.GetName()); });
         engine::Scene& scene = rt.ReplaceActiveScene("next", 3);
         engine::SceneLoader::LoadJsonInto(
             nlohmann::json::parse(R"({"objects": [{"name": "n", "components": [
                 {"type": "Probe", "label": "new", "updates": false}]}]})"),
             "next.json", scene);
         // Awake and OnEnable are expected with the label "new", so the JSON fields have to be in
         // place before the objects wake.
         rt.ActivateLoadedObjects(scene);
         Probe::Journal().push_back("loaded:" + scene.GetName());
         engine::SceneManager::RemoveSceneLoaded(id);
         rt.Tick(kFrame);
     },
     {"p:Awake", "p:OnEnable", "old:Start", "old:OnDisable", "old:OnDestroy", "new:Awake",
      "new:OnEnable", "loaded:next", "new:Start"}},
    {"DontDestroyOnLoad survives a scene load",
     [](engine::Runtime& rt) {
         GameObject* keep = GameObject::Create("keep");
         Add(keep, "keep")->updates = false;
         Add(GameObject::Create("drop"), "drop")->updates = false;
         GameObject::DontDestroyOnLoad(keep);
         rt.Tick(kFrame);
         rt.ReplaceActiveScene("next", 1);
         rt.Tick(kFrame);
         // Compares pointers, so a rebuilt object with the same name would count as lost. The kept
         // probe also gets no OnDisable and no second Start.
         Probe::Journal().push_back(GameObject::Find("keep") == keep ? "kept" : "lost");
     },
     {"p:Awake", "p:OnEnable", "p:Awake", "p:OnEnable", "keep:Start", "drop:Start",
      "drop:OnDisable", "drop:OnDestroy", "kept"}},
};

class LifecycleTest : public testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CallsHooksInOrder) {
    engine::Runtime runtime;
    RegisterProbe();
    // Drops what earlier tests in the same process have recorded.
    Probe::Journal().clear();
    GetParam().act(runtime);
    EXPECT_EQ(Probe::Journal(), GetParam().expected);
    // Runs while the runtime is still alive, as that is destroyed when the test returns.
    engine::SceneManager::Reset();
}

INSTANTIATE_TEST_SUITE_P(Table, LifecycleTest, testing::ValuesIn(kCases),
                         testing_support::CaseName<LifecycleCase>);

TEST(HandleTest, ReadsNullOnceTargetIsDestroyed) {
    engine::Runtime runtime;
    RegisterProbe();
    GameObject* o = GameObject::Create("a");
    Probe* p = o->AddComponent<Probe>();
    engine::Handle<GameObject> object = o;
    engine::Handle<Probe> probe = p;
    engine::Object::Destroy(o);
    EXPECT_EQ(object.Get(), o) << "destruction waits for the end of the frame";
    // Carries out the destruction. The component's handle must go null along with its object's,
    // though only the object was destroyed by name; o and p are not to be used after this.
    runtime.Tick(kFrame);
    EXPECT_FALSE(object);
    EXPECT_FALSE(probe);
    // A new object reusing the slot must not revive the old handle.
    GameObject* reused = GameObject::Create("b");
    EXPECT_FALSE(object);
    EXPECT_NE(engine::Handle<GameObject>(reused).Get(), nullptr);
}

// Overrides no hook, so the runtime has nothing to call on it every frame.
struct Quiet final : engine::Component {
    PARKOUR_COMPONENT(Quiet, engine::Component)
};

// Of eleven components only the probe overrides the update hooks, so one entry must remain. Two
// ticks leave room for a first visit that finds out which components have nothing to do.
TEST(UpdateListTest, ComponentsWithoutUpdatesAreNotVisitedAgain) {
    engine::Runtime runtime;
    RegisterProbe();
    for (int i = 0; i < 10; ++i) {
        GameObject::Create("q")->AddComponent<Quiet>();
    }
    GameObject::Create("p")->AddComponent<Probe>();
    runtime.Tick(kFrame);
    runtime.Tick(kFrame);
    EXPECT_EQ(runtime.UpdateListSize(), 1u);
}

} // namespace
} // namespace scene_test
