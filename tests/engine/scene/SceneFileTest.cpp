/*
 * Loads scenes from JSON text and checks the objects, fields and references that come out, as well
 * as the log lines for faulty entries. The fixture registers the component types, then each test
 * feeds a scene through load and activation and looks up the results by name or path. The captured
 * log serves both ways: good scenes must leave it empty, and each bad entry must be reported once.
 * The last test clones a loaded object to see where its references lead.
 */
#include "Probe.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace scene_test {
namespace {

using engine::GameObject;
using nlohmann::json;

// Holds references of both kinds, for the path resolution cases.
class Linker final : public engine::Component {
    PARKOUR_COMPONENT(Linker, engine::Component)

public:
    engine::Handle<GameObject> target;
    engine::Handle<Probe> probe;
    std::vector<engine::Vector3> points;
    engine::Color tint;
    // The names given here are the keys in the scene text, and the member types decide how a value
    // is read: a path for the handles, number lists for the points and the tint.
    static void Reflect(engine::reflect::TypeBuilder<Linker>& type) {
        type.Field("target", &Linker::target)
            .Field("probe", &Linker::probe)
            .Field("points", &Linker::points)
            .Field("tint", &Linker::tint);
    }
};

class SceneFileTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        engine::RegisterComponent<Linker>();
        // Keeps the expected errors off the console; the capture still has to receive them, since
        // the tests count its lines. TearDown turns the output on again for other tests.
        engine::Debug::SetStderrEnabled(false);
    }
    void TearDown() override { engine::Debug::SetStderrEnabled(true); }

    // Replaces the active scene, fills it and then wakes its objects, in that order, so that
    // components have their fields before any hook runs. The text must be valid JSON, as
    // json::parse throws otherwise.
    engine::Scene& Load(const std::string& text) {
        engine::Scene& scene = runtime.ReplaceActiveScene("test", -1);
        engine::SceneLoader::LoadJsonInto(json::parse(text), "test.json", scene);
        runtime.ActivateLoadedObjects(scene);
        return scene;
    }

    // Declared before the capture, so the runtime is built first and destroyed last.
    engine::Runtime runtime;
    engine::LogCapture log;
};

TEST_F(SceneFileTest, BuildsHierarchyWithTransformsAndFields) {
    Load(R"({"objects": [
        {"name": "Level", "tag": "Respawn", "layer": 4, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "children": [
            {"name": "Box", "position": [0, 0, 1], "scale": [2, 2, 2],
             "components": [{"type": "Probe", "label": "box", "enabled": false}]},
            {"name": "Sleeping", "active": false}
         ]},
        {"name": "Links", "components": [{"type": "Linker", "target": "/Level/Box", "probe": "/Level/Box",
          "points": [[1, 0, 0], [0, 1, 0]], "tint": [1, 0.5, 0]}]}
    ]})");
    // The streamed part is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    GameObject* box = GameObject::Find("/Level/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(GameObject::Find("Level")->CompareTag("Respawn"));
    EXPECT_EQ(GameObject::Find("Level")->GetLayer(), 4);
    // Parent turned 90 degrees about up: local forward becomes world right.
    EXPECT_EQ(box->GetTransform()->GetPosition(), (engine::Vector3{2, 2, 3}));
    // Scale multiplies down the tree. The file gives the parent none, which counts as 1, so the
    // box ends with 1 * 2 on each axis.
    EXPECT_EQ(box->GetTransform()->GetLossyScale(), (engine::Vector3{2, 2, 2}));
    // "enabled" is accepted beside the probe's own fields although Probe does not reflect it.
    EXPECT_FALSE(box->GetComponent<Probe>()->IsEnabled());
    EXPECT_EQ(box->GetComponent<Probe>()->label, "box");
    EXPECT_EQ(GameObject::Find("Sleeping"), nullptr) << "Find skips inactive objects";
    Linker* links = GameObject::Find("Links")->GetComponent<Linker>();
    EXPECT_EQ(links->target.Get(), box);
    // The path names only an object; the type of the handle selects the component on it.
    EXPECT_EQ(links->probe.Get(), box->GetComponent<Probe>());
    ASSERT_EQ(links->points.size(), 2u);
    EXPECT_EQ(links->points[1], engine::Vector3::Up());
    EXPECT_FLOAT_EQ(links->tint.g, 0.5f);
    // The file gives three numbers for the tint, so alpha has to come out as 1.
    EXPECT_FLOAT_EQ(links->tint.a, 1.0f);
}

// Paths without a leading slash start at the object that holds the component: "B/C" goes from A
// down to C, and ".." goes from C up to B. The first is written ahead of the children it names, so
// it cannot depend on their being listed earlier. A null reference is accepted without a log line.
TEST_F(SceneFileTest, RelativeReferences) {
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Linker", "target": "B/C"}],
        "children": [{"name": "B", "children": [{"name": "C",
            "components": [{"type": "Linker", "target": "..", "probe": null}]}]}]}]})");
    GameObject* a = GameObject::Find("A");
    GameObject* c = GameObject::Find("/A/B/C");
    EXPECT_EQ(a->GetComponent<Linker>()->target.Get(), c);
    EXPECT_EQ(c->GetComponent<Linker>()->target.Get(), GameObject::Find("/A/B"));
    EXPECT_TRUE(log.Lines().empty());
}

struct BadContentCase {
    const char* name;
    // One object entry as JSON text, without the surrounding list.
    const char* objects;
    const char* logFragment;
};

// Each broken entry gives one line naming the file and the object path; the
// good object next to it still loads.
const BadContentCase kBadContent[] = {
    {"unknown type", R"({"name": "X", "components": [{"type": "Nope"}]})",
     "test.json: /X: unknown component type 'Nope'"},
    {"unknown field", R"({"name": "X", "components": [{"type": "Probe", "colour": 1}]})",
     "test.json: /X: unknown field 'colour' of Probe"},
    {"wrong value type", R"({"name": "X", "components": [{"type": "Probe", "label": 3}]})",
     "test.json: /X: field 'label' of Probe cannot take 3"},
    {"bad vector", R"({"name": "X", "position": [1, 2]})",
     "test.json: /X: 'position' must be [x, y, z]"},
    {"reference to nothing",
     R"({"name": "X", "components": [{"type": "Linker", "target": "/Missing"}]})",
     "test.json: /X: reference '/Missing' resolves to nothing"},
    {"reference without the component",
     R"({"name": "X", "components": [{"type": "Linker", "probe": "/Good"}]})",
     "test.json: /X: reference '/Good' has no Probe"},
    {"unknown object key", R"({"name": "X", "colour": "red"})",
     "test.json: /X: unknown object key 'colour'"},
    {"missing template", R"({"name": "X", "template": "no-such-template"})",
     "template 'no-such-template' could not be loaded"},
    {"template path escape", R"({"template": "../scenes/demo"})", "not a plain name"},
    {"component without type", R"({"name": "X", "components": [{"label": "x"}]})",
     "test.json: /X: a component needs a \"type\" name"},
};

class BadContentTest : public SceneFileTest, public testing::WithParamInterface<BadContentCase> {};

TEST_P(BadContentTest, ReportsOnceAndLoadsTheRest) {
    // The good object comes first and the broken one is spliced in after it. It also serves the
    // missing-component case, where "/Good" has to resolve to an object that carries no Probe.
    const std::string text =
        std::string(R"({"objects": [{"name": "Good"}, )") + GetParam().objects + "]}";
    Load(text);
    // Exactly one match: silence and repeated reports both fail.
    EXPECT_EQ(log.Count(GetParam().logFragment), 1u) << "log was:\n"
                                                     << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_NE(GameObject::Find("Good"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, BadContentTest, testing::ValuesIn(kBadContent),
                         testing_support::CaseName<BadContentCase>);

TEST_F(SceneFileTest, UnparsableFileIsReportedWithItsPath) {
    const std::string path = testing::TempDir() + "/broken-scene.json";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("{\"objects\": [", f);
    std::fclose(f);
    // Goes around the Load helper, whose json::parse would throw on this cut-off text.
    // LoadFileInto has to return false instead, log the path and leave the scene without objects.
    engine::Scene& scene = runtime.ReplaceActiveScene("broken", -1);
    EXPECT_FALSE(engine::SceneLoader::LoadFileInto(path, scene));
    EXPECT_EQ(log.Count(path + ": not valid JSON"), 1u);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// References to objects inside the copied tree must move to the copies: the eye's ".." becomes the
// new rig and its "." the new eye's own probe. "/Outside" lies beyond the tree, so the copy shares
// that target with the original.
TEST_F(SceneFileTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
    Load(R"({"objects": [{"name": "Outside"},
        {"name": "Rig", "components": [{"type": "Linker", "target": "/Outside"}],
         "children": [{"name": "Eye", "components": [{"type": "Probe"}, {"type": "Linker", "target": "..", "probe": "."}]}]}]})");
    GameObject* rig = GameObject::Find("Rig");
    GameObject* copy = engine::Instantiate(*rig);
    ASSERT_NE(copy, rig);
    // Searched from the copy's transform, because the original rig has a child of the same name.
    GameObject* eye = copy->GetTransform()->Find("Eye")->GetGameObject();
    EXPECT_EQ(eye->GetComponent<Linker>()->target.Get(), copy);
    EXPECT_EQ(eye->GetComponent<Linker>()->probe.Get(), eye->GetComponent<Probe>());
    EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(), GameObject::Find("Outside"));
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
} // namespace scene_test
