/*
 * Checks the static physics queries (rays, sphere casts, overlaps and screen rays) against small
 * scenes whose distances can be worked out by hand. Queries find the current world by themselves,
 * so a test builds a fixture, places colliders and calls Physics directly, often without a step in
 * between. Layer masks decide what a query may see, and triggers stay invisible to it. The layer
 * numbers behind those masks are compared with the table in content, and the last test runs with
 * no world at all.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/scene/ContentPaths.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace physics_test {
namespace {

using engine::Physics;
using engine::RaycastHit;

// A row of walls along +z, each 1 thick, at z = 5, 10 and 15.
struct RayWorld : PhysicsFixture {
    // Half the thickness comes off each centre, so a ray from the origin meets the walls at 4.5,
    // 9.5 and 14.5. The trigger spans z 1.5 to 2.5, in front of them all, so a query that saw
    // triggers would stop there first.
    RayWorld() {
        Box("Near", {0, 0, 5}, {4, 4, 1}, {}, engine::Layers::kIgnoreRaycast);
        Box("Middle", {0, 0, 10}, {4, 4, 1}, {}, engine::Layers::kWater);
        Box("Far", {0, 0, 15}, {4, 4, 1});
        Trigger("Volume", {0, 0, 2}, {4, 4, 1});
    }
};

// The distance is read only in rows that expect a hit.
struct RayCase {
    std::string name;
    uint32_t mask;
    float length;
    const char* expected; // null: no hit
    float distance;
};

class RaycastTable : public testing::TestWithParam<RayCase> {};

TEST_P(RaycastTable, FindsTheClosestColliderOnTheMask) {
    const RayCase& row = GetParam();
    RayWorld world;
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, row.length, row.mask);
    if (row.expected == nullptr) {
        // A miss must leave the hit empty in all its fields, not just return false.
        EXPECT_FALSE(found);
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_EQ(hit.gameObject, nullptr);
        EXPECT_EQ(hit.transform, nullptr);
        EXPECT_EQ(hit.point, Vector3::Zero());
        EXPECT_EQ(hit.normal, Vector3::Zero());
        EXPECT_EQ(hit.distance, 0.0f);
        return;
    }
    // Both asserts end the test here, before the lines below follow pointers that a miss leaves
    // null.
    ASSERT_TRUE(found);
    ASSERT_NE(hit.gameObject, nullptr);
    EXPECT_EQ(hit.gameObject->GetName(), row.expected);
    EXPECT_EQ(hit.transform, hit.gameObject->GetTransform());
    EXPECT_EQ(hit.collider->GetGameObject(), hit.gameObject);
    EXPECT_NEAR(hit.distance, row.distance, 1e-3f);
    // The ray starts at the origin and runs along +z, so the z of the point equals the distance.
    // The normal points back towards the start.
    EXPECT_NEAR(hit.point.z, row.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
}

// Near is on the ignore-raycast layer and Middle on water, so the default mask finds Middle, and
// clearing bit 4 as well leaves Far. A length of 4.4 ends 0.1 before the first wall. The trigger
// row looks at layer 0, where the volume is, and its length of 3 runs through the volume but ends
// before the walls, so a hit could come from nothing else.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastTable,
    testing::Values(RayCase{"default layers skip ignore raycast", Physics::kDefaultRaycastLayers,
                            100, "Middle", 9.5f},
                    RayCase{"all layers hit the first wall", Physics::kAllLayers, 100, "Near",
                            4.5f},
                    RayCase{"mask without water", Physics::kDefaultRaycastLayers & ~(1u << 4), 100,
                            "Far", 14.5f},
                    RayCase{"too short", Physics::kAllLayers, 4.4f, nullptr, 0},
                    RayCase{"empty mask", 0u, 100, nullptr, 0},
                    RayCase{"triggers are never hit", 1u << 0, 3.0f, nullptr, 0},
                    RayCase{"infinite length is cut, not broken", Physics::kAllLayers,
                            engine::Mathf::Infinity, "Near", 4.5f}),
    testing_support::CaseName<RayCase>);

TEST(Physics, RaysIgnoreWhatTheyStartInside) {
    PhysicsFixture world;
    world.Floor();
    engine::CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    // The near face is at z = 2.5.
    world.Box("Wall", {0, 1, 3}, {4, 4, 1});
    RaycastHit hit;
    // From head height inside the capsule: the capsule itself is not seen.
    ASSERT_TRUE(Physics::Raycast({0, 1.6f, 0}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.gameObject->GetName(), "Wall");
    // From outside the capsule it is hit on its object's layer.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider, capsule);
    // Bullet's convex ray cast is good to a couple of millimetres on round shapes.
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    // With layer 22 masked out the ray passes the capsule, and a length of 7 from z = -5 ends at z
    // = 2, half a unit before the wall. A hit here could only be the capsule.
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 7, ~engine::Layers::Bit(22)));
    // Nor does a ray started inside a box see that box.
    ASSERT_TRUE(Physics::Raycast({0, 1, 3}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject->GetName(), "Floor");
}

TEST(Physics, RaysFollowMovedObjectsWithoutAStep) {
    PhysicsFixture world;
    engine::BoxCollider* box = world.Box("Box", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    // No step follows the move, so the query itself has to bring the collider up to date with its
    // transform. The near face is now at 8 - 0.5 = 7.5.
    box->GetTransform()->SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // Switching off the object and switching off the component are separate states; either one
    // takes the box out of queries at once.
    box->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    box->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
}

TEST(Physics, SphereCastReportsCentreTravelAndSurfacePoint) {
    PhysicsFixture world;
    world.Box("Ceiling", {0, 5.5f, 0}, {10, 1, 10});
    world.Trigger("Volume", {0, 2, 0}, {4, 1, 4});
    RaycastHit hit;
    // The ceiling's underside is at y = 5. A sphere of radius 0.5 touches it when its centre is at
    // 4.5, after 3.5 of travel from y = 1, while the reported point lies on the ceiling at y = 5.
    // The trigger in between, y 1.5 to 2.5, does not stop it.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 1, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject->GetName(), "Ceiling");
    EXPECT_NEAR(hit.distance, 3.5f, 2e-3f);
    EXPECT_NEAR(hit.point.y, 5.0f, 2e-3f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
    // A length of 3.4 stops 0.1 short. The hit still holds the ceiling from the cast above, so the
    // null collider afterwards shows that a miss clears old results.
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 1, 0}, hit, 3.4f));
    EXPECT_EQ(hit.collider, nullptr);
}

TEST(Physics, OverlapSphereListsEachColliderOnceAndHonoursTheMask) {
    PhysicsFixture world;
    // The wall's inner face is at x = 1: a sphere of radius 1.5 reaches it, one of radius 0.9 does
    // not. The water box mirrors it on the other side.
    world.Box("Wall", {1.5f, 1, 0}, {1, 4, 4});
    world.Box("Water", {-1.5f, 1, 0}, {1, 4, 4}, {}, engine::Layers::kWater);
    world.Trigger("Volume", {0, 0, 0}, {1, 1, 1});
    world.Capsule({0, 0, 0});
    constexpr uint32_t kWallPresence = 0x973fffeb;
    engine::Collider* found[8] = {};
    // The capsule is on the player layer, which the wall-presence mask leaves out.
    ASSERT_EQ(Physics::OverlapSphere({0, 1, 0}, 1.5f, found, 8, kWallPresence), 1);
    EXPECT_EQ(found[0]->GetGameObject()->GetName(), "Wall");
    // The three are the wall, the water and the capsule; the trigger is not counted.
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 1.5f, found, 8, Physics::kAllLayers), 3);
    // The return value is the number of entries written, so a buffer of one gives 1 although three
    // colliders overlap.
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 1.5f, found, 1, Physics::kAllLayers), 1);
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 0}, 1.5f, kWallPresence));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 0}, 0.9f, kWallPresence));
}

TEST(Physics, WallPresenceMaskLeavesOutTheGameLayers) {
    constexpr uint32_t kWallPresence = 0x973fffeb;
    namespace L = engine::Layers;
    const uint32_t excluded = L::Bit(L::kIgnoreRaycast) | L::Bit(L::kWater) | L::Bit(L::kPlayer) |
                              L::Bit(L::kPlayerDamage) | L::Bit(L::kLevelVolumes) |
                              L::Bit(L::kRemotePlayers) | L::Bit(L::kFirstPersonView);
    // The literal has seven clear bits, 2, 4, 22, 23, 27, 29 and 30, one for each layer listed
    // above. It does not depend on the layer constants, so giving one of them a number outside
    // this set fails here.
    EXPECT_EQ(kWallPresence, ~excluded);
    // The table in content names the same numbers.
    L::ResetTable();
    ASSERT_TRUE(L::LoadTable(engine::ContentPaths::Resolve("layers.json")));
    EXPECT_EQ(L::NameToLayer("Default"), L::kDefault);
    EXPECT_EQ(L::NameToLayer("IgnoreRaycast"), L::kIgnoreRaycast);
    EXPECT_EQ(L::NameToLayer("Water"), L::kWater);
    EXPECT_EQ(L::NameToLayer("Player"), L::kPlayer);
    EXPECT_EQ(L::NameToLayer("PlayerDamage"), L::kPlayerDamage);
    EXPECT_EQ(L::NameToLayer("LevelVolumes"), L::kLevelVolumes);
    EXPECT_EQ(L::NameToLayer("RemotePlayers"), L::kRemotePlayers);
    EXPECT_EQ(L::NameToLayer("FirstPersonView"), L::kFirstPersonView);
    // An unknown name gives -1, which must not be used as a shift. A number beyond the 32 bits of
    // a mask, such as 40, gives an empty name.
    EXPECT_EQ(L::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(L::LayerToName(40), "");
}

TEST(Physics, ABrokenLayerTableIsReportedAndTheBuiltInNamesStay) {
    engine::LogCapture log;
    // Stderr is silenced just around the expected error and switched back on straight after, since
    // the setting is not tied to this test. The capture still receives the line.
    engine::Debug::SetStderrEnabled(false);
    EXPECT_FALSE(engine::Layers::LoadTable("/nonexistent/layers.json"));
    engine::Debug::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("/nonexistent/layers.json"));
    EXPECT_EQ(engine::Layers::NameToLayer("IgnoreRaycast"), 2);
    // The layer table belongs to no world, so no fixture puts it back.
    engine::Layers::ResetTable();
}

TEST(Physics, MeshRaysSeeTheFaceAndBadMeshesCollideWithNothing) {
    PhysicsFixture world;
    engine::GameObject* object = engine::GameObject::Create("Ground");
    auto* mesh = object->AddComponent<engine::MeshCollider>();
    // Two triangles of a 10 x 10 square at y = 0, clockwise from above.
    mesh->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(mesh->GetFaceNormal(0), Vector3::Up());

    engine::LogCapture log;
    engine::Debug::SetStderrEnabled(false);
    // Index 7 points past the two vertices. The mesh is refused as a whole, and the good square
    // from before must not stay behind: the ray that hit it at distance 3 now misses.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
    world.Step();
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(log.Count("mesh collider has 3 indices for 2 vertices"), 1u);
    EXPECT_FALSE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit, 10));
}

TEST(Physics, ShapesFollowScaleAndFields) {
    PhysicsFixture world;
    engine::BoxCollider* box = world.Box("Box", {0, 0, 5}, {1, 1, 1});
    // Scaled by 4 the box spans z 3 to 7.
    box->GetTransform()->SetLocalScale({1, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    box->center = {0, 0, 0.5f}; // local units: 2 in the world, so the box spans z 5..9
    world.Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);

    engine::GameObject* pole = engine::GameObject::Create("Pole");
    pole->GetTransform()->SetPosition({3, 0, 0});
    auto* capsule = pole->AddComponent<engine::CapsuleCollider>();
    capsule->direction = 0; // along x: 2 long, so it reaches x = 2
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10));
    EXPECT_NEAR(hit.distance, 2.0f, 2e-3f);
    auto* sphere = engine::GameObject::Create("Ball")->AddComponent<engine::SphereCollider>();
    sphere->GetTransform()->SetPosition({0, 0, -3});
    // The near side of the ball is at z = -3 + 1 = -2. Neither the pole nor the ball has been
    // through a step when the rays are cast.
    sphere->radius = 1;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit, 10));
    EXPECT_NEAR(hit.distance, 2.0f, 2e-3f);
}

TEST(Physics, ScreenPointRayGoesThroughTheFrustum) {
    PhysicsFixture world;
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    camera->GetTransform()->SetPosition({0, 2, 0});
    camera->GetTransform()->SetEulerAngles({0, 90, 0}); // looking along +x
    struct Row {
        engine::Vector2 point;
        Vector3 direction;
    };
    // The 60 degrees are the vertical angle, so the top edge lies tan 30, about 0.577, above the
    // centre line. The side edges lie 800 / 600 times as far out, about 0.770. Screen y grows
    // upwards, and with the camera turned to +x its left is +z.
    const float t = engine::Mathf::Tan(30 * engine::Mathf::Deg2Rad);
    const Row rows[] = {
        {{400, 300}, {1, 0, 0}},
        {{400, 600}, Vector3{1, t, 0}.Normalized()},
        {{0, 300}, Vector3{1, 0, t * 800.0f / 600.0f}.Normalized()},
    };
    for (const Row& row : rows) {
        const engine::Ray ray =
            engine::ScreenPointToRay(*camera->GetTransform(), 60, row.point, {800, 600});
        EXPECT_EQ(ray.origin, Vector3(0, 2, 0));
        EXPECT_NEAR(ray.direction.x, row.direction.x, 1e-4f);
        EXPECT_NEAR(ray.direction.y, row.direction.y, 1e-4f);
        EXPECT_NEAR(ray.direction.z, row.direction.z, 1e-4f);
    }
    world.Box("Target", {10, 2, 0}, {1, 1, 1});
    const engine::Ray centre =
        engine::ScreenPointToRay(*camera->GetTransform(), 60, {400, 300}, {800, 600});
    RaycastHit hit;
    // The ray through the middle of the screen keeps the camera's height of 2, the height of the
    // target's centre.
    ASSERT_TRUE(Physics::Raycast(centre.origin, centre.direction, hit, engine::Mathf::Infinity));
    EXPECT_EQ(hit.gameObject->GetName(), "Target");
}

// No fixture is made here, so there is no world to ask. Queries answer with a miss, and gravity
// still has its default value.
TEST(Physics, QueriesWithoutAWorldMiss) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 1, {0, 0, 1}, hit, 10));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1));
    EXPECT_EQ(Physics::GetGravity(), Vector3(0, -9.81f, 0));
}

} // namespace
} // namespace physics_test
