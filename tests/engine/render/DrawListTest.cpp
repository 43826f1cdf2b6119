/*
 * Creates mesh renderers in a live runtime, builds a draw list from them and checks the batches,
 * instances and visible ranges that come out. Build finds the renderers by itself and groups them
 * into batches, each a run in one shared instance array. It keeps its result between frames, so a
 * small change rewrites a few instances, while a change of grouping sorts again. TakeChanges hands
 * over the range that was rewritten since it was last asked, and Cull, which needs a built list,
 * picks the parts of the batches a view can see. Several tests also count allocations or compare a
 * kept list with a fresh one.
 */
#include "engine/render/DrawList.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using engine::DrawList;
using engine::GameObject;
using engine::MeshRenderer;
using engine::MeshShape;

class DrawListTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so the runtime already exists when the types
    // are registered. Registration still comes before a test loads JSON that names them.
    DrawListTest() {
        engine::RegisterSceneTypes();
        engine::RegisterRenderTypes();
    }

    // Nothing here touches the draw list. The fields are set on a live component and show up at
    // the next Build.
    MeshRenderer* Make(MeshShape shape, engine::Color color = engine::Color::White(),
                       const char* texture = "", engine::Transform* parent = nullptr) {
        GameObject* object = GameObject::Create("R", parent);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->shape = shape;
        renderer->material.color = color;
        renderer->material.mainTexture = texture;
        return renderer;
    }

    // Declared before the list, so the list is destroyed while the runtime still exists.
    engine::Runtime runtime;
    DrawList list;
};

TEST_F(DrawListTest, ThousandsOfBoxesShareOneBatch) {
    for (int i = 0; i < 5000; ++i) {
        // Ten different reds, all with alpha 1. Colour is stored per instance and does not split a
        // batch.
        Make(MeshShape::Box, {0.1f * static_cast<float>(i % 10), 0.5f, 0.5f, 1.0f});
    }
    list.Build();
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].instanceCount, 5000u);
    EXPECT_EQ(list.Instances().size(), 5000u);
}

TEST_F(DrawListTest, BatchesSplitByShapeAndTextureWithSeeThroughLast) {
    // The see-through box is made first, so creation order alone would not put it last.
    Make(MeshShape::Box, {1, 1, 1, 0.5f});
    Make(MeshShape::Sphere);
    Make(MeshShape::Box, engine::Color::White(), "brick");
    Make(MeshShape::Box);
    Make(MeshShape::Capsule);
    Make(MeshShape::Box, engine::Color::White(), "brick");
    list.Build();
    const auto& batches = list.Batches();
    // Six renderers make five batches: plain box, brick box (two instances), sphere, capsule and
    // the see-through box. The order among the opaque ones is left open.
    ASSERT_EQ(batches.size(), 5u);
    uint32_t total = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
        // Each batch has to start where the one before ended, so the runs fill the instance array
        // without gaps or overlaps.
        EXPECT_EQ(batches[i].firstInstance, total) << "batch " << i;
        total += batches[i].instanceCount;
        EXPECT_EQ(batches[i].transparent, i + 1 == batches.size()) << "batch " << i;
    }
    EXPECT_EQ(total, 6u);
    // Batches carry a number instead of the texture's name; interning the same name again gives
    // the number to compare with.
    const int brick = engine::TextureNames::Intern("brick");
    int brickBoxes = 0;
    for (const auto& batch : batches) {
        if (batch.textureId == brick) {
            EXPECT_EQ(batch.shape, MeshShape::Box);
            brickBoxes += static_cast<int>(batch.instanceCount);
        }
    }
    EXPECT_EQ(brickBoxes, 2);
}

TEST_F(DrawListTest, LeavesOutDisabledInactiveAndHiddenRenderers) {
    MeshRenderer* shown = Make(MeshShape::Box);
    Make(MeshShape::Box)->SetEnabled(false);
    Make(MeshShape::Box)->GetGameObject()->SetActive(false);
    GameObject* player = GameObject::Create("Player");
    Make(MeshShape::Capsule, engine::Color::White(), "", player->GetTransform());
    Make(MeshShape::Box, engine::Color::White(), "", player->GetTransform());

    list.Build();
    // Five renderers exist. The disabled one and the one on an inactive object are left out, which
    // leaves three.
    EXPECT_EQ(list.Instances().size(), 3u);

    // Hiding a root hides what hangs below it, here the capsule and the box, so only the first box
    // is left.
    list.SetHiddenRoot(player->GetTransform());
    list.Build();
    ASSERT_EQ(list.Instances().size(), 1u);
    // The window clears and sets the root again every frame: not a change.
    const uint64_t sorts = list.SortCount();
    list.SetHiddenRoot(nullptr);
    list.SetHiddenRoot(player->GetTransform());
    // Only the root in force at Build counts. It is the same as in the build before, so no new
    // sort is due.
    list.Build();
    EXPECT_EQ(list.SortCount(), sorts);

    // A texture change is seen on the next build.
    shown->material.mainTexture = "glass";
    list.Build();
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].textureId, engine::TextureNames::Intern("glass"));
}

TEST_F(DrawListTest, InstanceMatrixPlacesTheShapeInTheWorld) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    MeshRenderer* r = Make(MeshShape::Box, engine::Color::White(), "", parent->GetTransform());
    r->GetTransform()->SetLocalPosition({0, 1, 0});
    r->GetTransform()->SetLocalEulerAngles({0, 90, 0});
    r->center = {0, 0.5f, 0};
    r->size = {1, 1, 3};
    list.Build();
    ASSERT_EQ(list.Instances().size(), 1u);
    engine::Matrix4x4 m;
    // The instance stores its matrix as 16 plain floats, copied here to use the matrix functions.
    std::copy(list.Instances()[0].model, list.Instances()[0].model + 16, m.m);
    // The box's far end (+z of the unit box) after size, centre, rotation, scale.
    const engine::Vector3 tip = m.MultiplyPoint3x4({0, 0, 0.5f});
    // Traced by hand: size 3 takes z = 0.5 to 1.5, and the centre lifts y to 0.5. The turn by 90
    // degrees moves z onto x, giving (1.5, 0.5, 0). The local position makes it (1.5, 1.5, 0), the
    // parent's scale (3, 3, 0) and its position (13, 3, 0).
    EXPECT_NEAR(tip.x, 10 + 2 * 1.5f, 1e-4f);
    EXPECT_NEAR(tip.y, 2 + 2 * 0.5f, 1e-4f);
    EXPECT_NEAR(tip.z, 0, 1e-4f);
}

TEST_F(DrawListTest, RebuildingAllocatesNothing) {
    for (int i = 0; i < 200; ++i) {
        // The mix gives spheres and boxes with and without a texture, so several batches are kept
        // rather than one.
        Make(i % 3 == 0 ? MeshShape::Sphere : MeshShape::Box, engine::Color::White(),
             i % 5 == 0 ? "brick" : "");
    }
    list.Build(); // first build sizes the storage
    testing_support::AllocationScope scope;
    for (int frame = 0; frame < 100; ++frame) {
        // Nothing changes between these builds.
        list.Build();
    }
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(DrawListTest, ContentMeshesDrawOnlyWhenTheirTrianglesAreValid) {
    engine::LogCapture log;
    // Bad refers to vertex 2 but has only two vertices, and Odd has two indices, which is not a
    // multiple of three. Both load, but neither may be drawn.
    const auto json = engine::reflect::Json::parse(R"({"objects": [
      {"name": "Good", "components": [{"type": "MeshRenderer", "shape": "Mesh",
        "vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2],
        "material": {"color": [1, 0, 0], "mainTexture": "brick"}}]},
      {"name": "Bad", "components": [{"type": "MeshRenderer", "shape": "Mesh",
        "vertices": [[0,0,0],[1,0,0]], "indices": [0,1,2]}]},
      {"name": "Odd", "components": [{"type": "MeshRenderer", "shape": "Mesh",
        "vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1]}]}
    ]})");
    ASSERT_TRUE(engine::SceneLoader::LoadJsonInto(json, "test.json", runtime.ActiveScene()));
    // Loading only creates the objects; they have to be activated before Build can find their
    // renderers.
    runtime.ActivateLoadedObjects(runtime.ActiveScene());
    list.Build();
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].shape, MeshShape::Mesh);
    // A mesh batch points back to the renderer that holds its triangles, which is how the test
    // knows which object was drawn.
    ASSERT_NE(list.Batches()[0].mesh, nullptr);
    EXPECT_EQ(list.Batches()[0].mesh->GetName(), "Good");
    // One line for each of the two unusable meshes.
    EXPECT_EQ(log.Count("do not make triangles"), 2u);
}

struct FieldCase {
    std::string name;
    std::string component; // JSON of one MeshRenderer component
    bool fieldAccepted;
};

class RendererFieldTest : public DrawListTest, public testing::WithParamInterface<FieldCase> {};

TEST_P(RendererFieldTest, ReadsOrRejects) {
    engine::LogCapture log;
    // The row's component is pasted into a scene that is otherwise the same for all rows, so a log
    // line can only come from that component.
    const auto json = engine::reflect::Json::parse(R"({"objects": [{"name": "O", "components": [)" +
                                                   GetParam().component + "]}]}");
    // Loading succeeds in the rejected rows too: a bad field is reported in the log and does not
    // fail the scene.
    ASSERT_TRUE(engine::SceneLoader::LoadJsonInto(json, "test.json", runtime.ActiveScene()));
    EXPECT_EQ(log.Lines().empty(), GetParam().fieldAccepted)
        << (log.Lines().empty() ? "" : log.Lines()[0]);
}

// Shapes may be given by name or by number, and both forms have a row that must be refused. The
// texture row has a path that climbs out of its folder. Camera and render settings go through the
// same reading and reporting.
INSTANTIATE_TEST_SUITE_P(
    Table, RendererFieldTest,
    testing::Values(
        FieldCase{"shape_by_name", R"({"type": "MeshRenderer", "shape": "Capsule"})", true},
        FieldCase{"shape_by_index", R"({"type": "MeshRenderer", "shape": 1})", true},
        FieldCase{"unknown_shape", R"({"type": "MeshRenderer", "shape": "Cone"})", false},
        FieldCase{"shape_out_of_range", R"({"type": "MeshRenderer", "shape": 7})", false},
        FieldCase{"material", R"({"type": "MeshRenderer", "material": {"color": [1, 0, 0, 0.5]}})",
                  true},
        FieldCase{"material_not_object", R"({"type": "MeshRenderer", "material": [1, 0, 0]})",
                  false},
        FieldCase{"texture_path_escape",
                  R"({"type": "MeshRenderer", "material": {"mainTexture": "../../etc/x"}})", false},
        FieldCase{"camera", R"({"type": "Camera", "fieldOfView": 70, "clearFlags": 1})", true},
        FieldCase{"render_settings",
                  R"({"type": "RenderSettings", "fog": false, "skyColor": [0, 0, 1]})", true},
        FieldCase{"render_settings_bad", R"({"type": "RenderSettings", "fogEndDistance": "far"})",
                  false}),
    testing_support::CaseName<FieldCase>);

// ---- kept between frames ------------------------------------------------

// The batches with their instances in a canonical order: two lists that
// draw the same thing compare equal whatever order their instances are in.
std::vector<std::string> Canonical(const DrawList& list) {
    std::vector<std::string> out;
    for (const engine::DrawBatch& b : list.Batches()) {
        std::vector<std::string> instances;
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            const engine::DrawInstance& d = list.Instances()[i];
            // The raw bytes are compared, so the floats have to match bit for bit; 0 and -0 would
            // count as different.
            std::string bytes(reinterpret_cast<const char*>(&d), sizeof(d));
            instances.push_back(bytes);
        }
        std::sort(instances.begin(), instances.end());
        // The key holds what decides the grouping. The batch's first instance is left out, because
        // two equal lists may place the same batch at different offsets.
        std::string batch = std::to_string(static_cast<int>(b.shape)) + "/" +
                            std::to_string(b.textureId) + "/" + std::to_string(b.transparent) +
                            "/" + std::to_string(b.mirrored) + ":";
        for (const std::string& i : instances) {
            batch += i;
        }
        out.push_back(batch);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Where sorts is true, the number of rewrites is not checked, since the instances may all be laid
// out again.
struct ChangeCase {
    std::string name;
    std::function<void(MeshRenderer&)> change;
    bool sorts;        // the batches are decided again
    uint32_t rewrites; // else: instances rewritten
};

class DrawListChange : public DrawListTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(DrawListChange, RewritesWhatChangedAndDrawsWhatAFreshListDraws) {
    GameObject* group = GameObject::Create("Group");
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 300; ++i) {
        // All boxes have the same shape, texture and parent, so they start in one batch and a move
        // of the group reaches all 300.
        boxes.push_back(Make(MeshShape::Box, engine::Color::White(), "", group->GetTransform()));
        boxes.back()->GetTransform()->SetLocalPosition(
            {static_cast<float>(i % 20) * 3.0f, 0, static_cast<float>(i / 20) * 3.0f});
    }
    list.Build();
    uint32_t first = 0;
    uint32_t count = 0;
    // Taking the changes also clears them. Without this call the first build's 300 would still be
    // pending and hide what the case itself changes.
    ASSERT_TRUE(list.TakeChanges(first, count));
    EXPECT_EQ(count, 300u) << "the first build changes every instance";
    const uint64_t sorts = list.SortCount();

    // A box from the middle of the array, so a range that always started at 0 would give too large
    // a count.
    GetParam().change(*boxes[123]);
    list.Build();
    const bool changed = list.TakeChanges(first, count);
    if (GetParam().sorts) {
        EXPECT_EQ(list.SortCount(), sorts + 1);
    } else {
        EXPECT_EQ(list.SortCount(), sorts);
        // No rewrites must mean no reported change. The count is looked at only when there is one,
        // because first and count otherwise say nothing.
        EXPECT_EQ(changed, GetParam().rewrites > 0);
        EXPECT_EQ(changed ? count : 0u, GetParam().rewrites);
    }
    // A list without history, built from the same renderers, is the measure: however little was
    // rewritten, the kept list must draw the same.
    DrawList fresh;
    fresh.Build();
    EXPECT_EQ(Canonical(list), Canonical(fresh));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawListChange,
    testing::Values(
        ChangeCase{"nothing", [](MeshRenderer&) {}, false, 0},
        ChangeCase{"moved",
                   [](MeshRenderer& r) {
                       r.GetTransform()->SetPosition({500, 2, -40});
                   },
                   false, 1},
        ChangeCase{"colour",
                   [](MeshRenderer& r) {
                       // Alpha stays 1, so the box remains opaque and keeps its batch. The
                       // see-through row lowers alpha to 0.5 and so has to sort again.
                       r.material.color = {1, 0, 0, 1};
                   },
                   false, 1},
        ChangeCase{"size",
                   [](MeshRenderer& r) {
                       r.size = {2, 1, 1};
                   },
                   false, 1},
        ChangeCase{"parent moved",
                   [](MeshRenderer& r) {
                       // One transform is set, but the world matrices of all its children change,
                       // so every instance is rewritten while the grouping stands.
                       r.GetTransform()->GetParent()->SetPosition({0, 1, 0});
                   },
                   false, 300},
        ChangeCase{"see-through", [](MeshRenderer& r) { r.material.color.a = 0.5f; }, true, 0},
        ChangeCase{"texture", [](MeshRenderer& r) { r.material.mainTexture = "brick"; }, true, 0},
        ChangeCase{"shape", [](MeshRenderer& r) { r.shape = MeshShape::Sphere; }, true, 0},
        ChangeCase{"mirrored",
                   [](MeshRenderer& r) {
                       // One negative axis turns the triangles' winding round, so the box can no
                       // longer share a batch with the others.
                       r.GetTransform()->SetLocalScale({-1, 1, 1});
                   },
                   true, 0},
        ChangeCase{"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }, true, 0},
        ChangeCase{"object deactivated",
                   [](MeshRenderer& r) { r.GetGameObject()->SetActive(false); }, true, 0}),
    testing_support::CaseName<ChangeCase>);

TEST_F(DrawListTest, MirroredInstancesGetTheirOwnBatch) {
    Make(MeshShape::Box);
    // A single negative factor mirrors the box; the 2 only makes it larger.
    Make(MeshShape::Box)->GetTransform()->SetLocalScale({1, -2, 1});
    list.Build();
    ASSERT_EQ(list.Batches().size(), 2u);
    // One batch of each kind is enough; which one comes first is left open.
    EXPECT_NE(list.Batches()[0].mirrored, list.Batches()[1].mirrored);
}

TEST_F(DrawListTest, MovingAndCullingAllocateNothing) {
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 500; ++i) {
        boxes.push_back(Make(MeshShape::Box));
        boxes.back()->GetTransform()->SetPosition(
            {static_cast<float>(i % 25) * 4.0f, 0, static_cast<float>(i / 25) * 4.0f});
    }
    const engine::Matrix4x4 viewProjection =
        engine::Matrix4x4::Perspective(60, 1.5f, 0.1f, 500) *
        engine::Matrix4x4::ViewFromPose({50, 5, -20}, engine::Quaternion::Identity());
    // The first build and cull run outside the counted scope, as they have to size the storage.
    list.Build();
    list.Cull(viewProjection);
    testing_support::AllocationScope scope;
    for (int frame = 0; frame < 100; ++frame) {
        // A different box moves in each frame, so each build has real work to do; the 100 frames
        // stay well inside the 500 boxes.
        boxes[static_cast<size_t>(frame)]->GetTransform()->SetPosition(
            {static_cast<float>(frame), 1, 3});
        list.Build();
        list.Cull(viewProjection);
        uint32_t first = 0;
        uint32_t count = 0;
        // The result is not looked at. Taking the changes each frame keeps them from piling up and
        // counts this call's allocations too.
        list.TakeChanges(first, count);
    }
    EXPECT_EQ(scope.Count(), 0u);
}

// ---- culling --------------------------------------------------------------

uint32_t VisibleInstances(const DrawList& list) {
    uint32_t n = 0;
    for (const engine::DrawRange& r : list.Visible()) {
        n += r.instanceCount;
    }
    return n;
}

struct CullCase {
    std::string name;
    engine::Vector3 position;
    engine::Vector3 size;
    bool visible;
};

class DrawListCull : public DrawListTest, public testing::WithParamInterface<CullCase> {};

// From the origin looking along +z, 60 degrees, square, 0.1 to 100.
TEST_P(DrawListCull, KeepsWhatTheViewMeets) {
    MeshRenderer* r = Make(MeshShape::Box);
    r->GetTransform()->SetPosition(GetParam().position);
    r->size = GetParam().size;
    list.Build();
    list.Cull(engine::Matrix4x4::Perspective(60, 1, 0.1f, 100) *
              engine::Matrix4x4::ViewFromPose({0, 0, 0}, engine::Quaternion::Identity()));
    // The scene holds a single renderer, so the sum is either 1 or 0.
    EXPECT_EQ(VisibleInstances(list), GetParam().visible ? 1u : 0u);
}

// At z = 10 the view reaches 10 * tan 30, about 5.8, to each side. A unit box at x = -12 ends at
// -11.5 and is out, while the wall of length 16 at the same centre runs from -20 to -4 and reaches
// in. The last box has its centre at the eye, before the near plane, but extends to z = 2, so
// testing centres alone would lose it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawListCull,
    testing::Values(CullCase{"ahead", {0, 0, 10}, {1, 1, 1}, true},
                    CullCase{"behind", {0, 0, -10}, {1, 1, 1}, false},
                    CullCase{"left_of_the_view", {-12, 0, 10}, {1, 1, 1}, false},
                    CullCase{"above_the_view", {0, 12, 10}, {1, 1, 1}, false},
                    CullCase{"beyond_the_far_plane", {0, 0, 150}, {1, 1, 1}, false},
                    CullCase{"long_wall_reaching_in", {-12, 0, 10}, {16, 1, 1}, true},
                    CullCase{"around_the_eye", {0, 0, 0}, {4, 4, 4}, true}),
    testing_support::CaseName<CullCase>);

TEST_F(DrawListTest, CullingKeepsEveryBoxWhoseCentreIsInView) {
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 2000; ++i) {
        boxes.push_back(Make(i % 7 == 0 ? MeshShape::Sphere : MeshShape::Box));
        // The grid runs from -125 to 120 in x and from -100 to 95 in z, so it lies all round the
        // camera, with boxes behind it as well.
        boxes.back()->GetTransform()->SetPosition({static_cast<float>(i % 50) * 5.0f - 125.0f,
                                                   static_cast<float>(i % 3),
                                                   static_cast<float>(i / 50) * 5.0f - 100.0f});
    }
    const engine::Matrix4x4 viewProjection =
        engine::Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.1f, 150) *
        engine::Matrix4x4::ViewFromPose({10, 2, -30}, engine::Quaternion::Euler(0, 30, 0));
    list.Build();
    list.Cull(viewProjection);
    // Visible ranges count in instance indices, so one flag per instance records what would be
    // drawn.
    std::vector<bool> drawn(list.Instances().size(), false);
    for (const engine::DrawRange& r : list.Visible()) {
        for (uint32_t i = r.firstInstance; i < r.firstInstance + r.instanceCount; ++i) {
            drawn[i] = true;
        }
    }
    int inView = 0;
    for (size_t i = 0; i < list.Instances().size(); ++i) {
        const float* m = list.Instances()[i].model;
        // The matrix is stored column by column, so elements 12 to 14 are the translation.
        const engine::Vector3 centre{m[12], m[13], m[14]};
        const engine::Vector3 ndc = viewProjection.MultiplyPoint(centre);
        // The depth divisor is worked out separately because MultiplyPoint has already divided by
        // it. A point behind the eye has a negative w and could still land between -1 and 1 after
        // the division.
        const float w = viewProjection.m[3] * centre.x + viewProjection.m[7] * centre.y +
                        viewProjection.m[11] * centre.z + viewProjection.m[15];
        // The check goes one way. A centre inside the view must be drawn, but a box with its
        // centre outside may be kept, since part of it can still be visible.
        if (w > 0 && std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1 && std::fabs(ndc.z) <= 1) {
            ++inView;
            EXPECT_TRUE(drawn[i]) << "instance " << i << " in view but culled";
        }
    }
    // Without enough boxes in view the loop would pass with hardly anything checked. The upper
    // bound below does the same for a cull that keeps everything.
    EXPECT_GT(inView, 100);
    EXPECT_LT(VisibleInstances(list), 2000u) << "nothing was culled";
}

} // namespace
