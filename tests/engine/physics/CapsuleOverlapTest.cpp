#include "PhysicsFixture.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace physics_test {
namespace {

using engine::CharacterCapsule;

constexpr float kSkin = 0.02f;

// Something ends up inside a standing capsule between two moves; the next
// move must push the capsule out of it.
struct IntrusionCase {
    std::string name;
    // Steps run before the intrusion (a collider left alone long enough is
    // no longer checked before every query).
    int settleSteps;
    std::function<void(PhysicsFixture&, engine::BoxCollider& door)> intrude;
};

const IntrusionCase kIntrusions[] = {
    {"a collider moved into the capsule", 2,
     [](PhysicsFixture&, engine::BoxCollider& door) {
         door.GetTransform()->SetPosition({0.9f, 1.5f, 0});
     }},
    {"a collider left alone for a while, then moved into the capsule", 80,
     [](PhysicsFixture&, engine::BoxCollider& door) {
         door.GetTransform()->SetPosition({0.9f, 1.5f, 0});
     }},
    {"a collider enabled around the capsule", 2,
     [](PhysicsFixture&, engine::BoxCollider& door) {
         door.SetEnabled(false);
         door.GetTransform()->SetPosition({0.9f, 1.5f, 0});
         door.SetEnabled(true);
     }},
    {"a trigger turned solid around the capsule", 2,
     [](PhysicsFixture&, engine::BoxCollider& door) {
         door.isTrigger = true;
         door.GetTransform()->SetPosition({0.9f, 1.5f, 0});
         door.isTrigger = false;
     }},
};

class CapsuleIntrusionTable : public testing::TestWithParam<IntrusionCase> {};

TEST_P(CapsuleIntrusionTable, TheNextMovePushesTheCapsuleOut) {
    const IntrusionCase& row = GetParam();
    PhysicsFixture world;
    world.Floor();
    engine::BoxCollider* door = world.Box("Door", {6, 1.5f, 0}, {1, 3, 1});
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    world.Step(row.settleSteps);
    capsule->Move({0, -0.02f, 0});
    ASSERT_NEAR(capsule->GetTransform()->GetPosition().x, 0.0f, 1e-5f);

    // The door's face is now at x = 0.4, a tenth inside the capsule.
    row.intrude(world, *door);
    world.Step();
    capsule->Move({0, -0.02f, 0});
    const float x = capsule->GetTransform()->GetPosition().x;
    EXPECT_LE(x, 0.4f - 0.5f + 1e-4f) << "still inside the door";
    EXPECT_GE(x, 0.4f - 0.5f - 0.01f) << "pushed too far";
    EXPECT_TRUE(capsule->IsGrounded());
}

INSTANTIATE_TEST_SUITE_P(Physics, CapsuleIntrusionTable, testing::ValuesIn(kIntrusions),
                         testing_support::CaseName<IntrusionCase>);

// Colliders under the player that its capsule ignores move with it every
// step; they neither push nor stop it.
TEST(CharacterCapsule, IgnoredCollidersOnItsOwnChildrenDoNotPushIt) {
    PhysicsFixture world;
    world.Floor();
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    for (float y : {0.6f, 1.4f}) {
        engine::GameObject* part =
            engine::GameObject::Create("Damage", capsule->GetGameObject()->GetTransform());
        part->SetLayer(23);
        part->GetTransform()->SetLocalPosition({0.3f, y, 0});
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->size = {0.7f, 0.7f, 0.7f};
        engine::Physics::IgnoreCollision(capsule, box);
    }
    auto* motor = capsule->GetGameObject()->AddComponent<Driver>();
    motor->onFixedUpdate = [&] { capsule->Move({0, -0.02f, 0.1f}); };
    world.Step(51);
    const Vector3 end = capsule->GetTransform()->GetPosition();
    EXPECT_NEAR(end.x, 0.0f, 1e-5f);
    EXPECT_NEAR(end.z, 5.1f, 1e-4f);
    EXPECT_TRUE(capsule->IsGrounded());
}

// More colliders around the capsule than a move gathers at once: the sweeps
// fall back to the world's own and still stop at the wall.
TEST(CharacterCapsule, AWallOfManyPiecesStopsItOneSkinShort) {
    PhysicsFixture world;
    world.Floor();
    // Bricks of 0.1 x 1 x 1, three rows high, six units wide.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 60; ++column) {
            const float x = -2.95f + 0.1f * static_cast<float>(column);
            world.Box("Brick", {x, 0.5f + static_cast<float>(row), 2.5f}, {0.1f, 1, 1});
        }
    }
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    world.Step();
    for (int i = 0; i < 30; ++i) {
        capsule->Move({0, -0.02f, 0.15f});
    }
    const float gap = 2.0f - (capsule->GetTransform()->GetPosition().z + 0.5f);
    EXPECT_GE(gap, 0.0f);
    EXPECT_LE(gap, kSkin + 1e-3f);
    EXPECT_TRUE(capsule->IsGrounded());
}

} // namespace
} // namespace physics_test
