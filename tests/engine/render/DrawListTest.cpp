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

namespace {

using engine::DrawList;
using engine::GameObject;
using engine::MeshRenderer;
using engine::MeshShape;

class DrawListTest : public testing::Test {
protected:
    DrawListTest() {
        engine::RegisterSceneTypes();
        engine::RegisterRenderTypes();
    }

    MeshRenderer* Make(MeshShape shape, engine::Color color = engine::Color::White(),
                       const char* texture = "", engine::Transform* parent = nullptr) {
        GameObject* object = GameObject::Create("R", parent);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->shape = shape;
        renderer->material.color = color;
        renderer->material.mainTexture = texture;
        return renderer;
    }

    engine::Runtime runtime;
    DrawList list;
};

TEST_F(DrawListTest, ThousandsOfBoxesShareOneBatch) {
    for (int i = 0; i < 5000; ++i) {
        Make(MeshShape::Box, {0.1f * static_cast<float>(i % 10), 0.5f, 0.5f, 1.0f});
    }
    list.Build();
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].instanceCount, 5000u);
    EXPECT_EQ(list.Instances().size(), 5000u);
}

TEST_F(DrawListTest, BatchesSplitByShapeAndTextureWithSeeThroughLast) {
    Make(MeshShape::Box, {1, 1, 1, 0.5f});
    Make(MeshShape::Sphere);
    Make(MeshShape::Box, engine::Color::White(), "brick");
    Make(MeshShape::Box);
    Make(MeshShape::Capsule);
    Make(MeshShape::Box, engine::Color::White(), "brick");
    list.Build();
    const auto& batches = list.Batches();
    ASSERT_EQ(batches.size(), 5u);
    uint32_t total = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(batches[i].firstInstance, total) << "batch " << i;
        total += batches[i].instanceCount;
        EXPECT_EQ(batches[i].transparent, i + 1 == batches.size()) << "batch " << i;
    }
    EXPECT_EQ(total, 6u);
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
    EXPECT_EQ(list.Instances().size(), 3u);

    list.SetHiddenRoot(player->GetTransform());
    list.Build();
    ASSERT_EQ(list.Instances().size(), 1u);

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
    std::copy(list.Instances()[0].model, list.Instances()[0].model + 16, m.m);
    // The box's far end (+z of the unit box) after size, centre, rotation, scale.
    const engine::Vector3 tip = m.MultiplyPoint3x4({0, 0, 0.5f});
    EXPECT_NEAR(tip.x, 10 + 2 * 1.5f, 1e-4f);
    EXPECT_NEAR(tip.y, 2 + 2 * 0.5f, 1e-4f);
    EXPECT_NEAR(tip.z, 0, 1e-4f);
}

TEST_F(DrawListTest, RebuildingAllocatesNothing) {
    for (int i = 0; i < 200; ++i) {
        Make(i % 3 == 0 ? MeshShape::Sphere : MeshShape::Box, engine::Color::White(),
             i % 5 == 0 ? "brick" : "");
    }
    list.Build(); // first build sizes the storage
    testing_support::AllocationScope scope;
    for (int frame = 0; frame < 100; ++frame) {
        list.Build();
    }
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(DrawListTest, ContentMeshesDrawOnlyWhenTheirTrianglesAreValid) {
    engine::LogCapture log;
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
    runtime.ActivateLoadedObjects(runtime.ActiveScene());
    list.Build();
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].shape, MeshShape::Mesh);
    ASSERT_NE(list.Batches()[0].mesh, nullptr);
    EXPECT_EQ(list.Batches()[0].mesh->GetName(), "Good");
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
    const auto json = engine::reflect::Json::parse(R"({"objects": [{"name": "O", "components": [)" +
                                                   GetParam().component + "]}]}");
    ASSERT_TRUE(engine::SceneLoader::LoadJsonInto(json, "test.json", runtime.ActiveScene()));
    EXPECT_EQ(log.Lines().empty(), GetParam().fieldAccepted)
        << (log.Lines().empty() ? "" : log.Lines()[0]);
}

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

} // namespace
