/*
 * Moves a capsule through its transform, steps whole frames and reads back its position and the
 * log to see what the world's fall-out guard did. The guard compares the capsule with a floor
 * taken from the solid colliders. Unless a handler on FellOut marks the fall as handled, the
 * capsule goes back to its start and a line is logged. Without colliders to measure from there is
 * no floor, and the capsule stays where it was put.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace physics_test {
namespace {

using engine::FallOutGuard;

// The floor is measured from the scene's lowest solid collider; triggers
// (a kill volume far below) and the capsule itself do not count.
TEST(FallOutGuard, CapsuleFarBelowEveryColliderGoesBackToItsStart) {
    PhysicsFixture f;
    f.Floor(0.0f);
    f.Box("Low ledge", {10, -20, 0}, {2, 2, 2}); // bottom at -21
    f.Trigger("Kill volume", {0, -500, 0}, {10, 10, 10});
    engine::CharacterCapsule* capsule = f.Capsule({1, 0.1f, 2});
    engine::Transform* player = capsule->GetTransform();
    // One step runs before the floor is read and before the capsule is moved away from {1, 0.1,
    // 2}, the place the table expects it back at.
    f.Step();
    FallOutGuard& guard = f.World().GetFallOutGuard();
    ASSERT_TRUE(guard.HasFloor());
    EXPECT_NEAR(guard.Floor(), -21.0f, 0.05f); // Bullet pads boxes by its margin

    struct Row {
        const char* name;
        float y;
        bool back;
    } rows[] = {
        {"under the ledge, within the depth", -21.0f - FallOutGuard::kDepth + 1.0f, false},
        {"past the depth", -21.0f - FallOutGuard::kDepth - 1.0f, true},
        {"far past it", -1e6f, true},
    };
    // The rows share one world, so each sets the position afresh and captures its own log.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        player->SetPosition({3, row.y, 4});
        engine::LogCapture log;
        f.Step();
        if (row.back) {
            EXPECT_EQ(player->GetPosition(), (Vector3{1, 0.1f, 2}));
            EXPECT_TRUE(log.Contains("fell below every collider"));
        } else {
            EXPECT_EQ(player->GetPosition(), (Vector3{3, row.y, 4}));
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST(FallOutGuard, AHandlerThatBringsThePlayerBackTakesOver) {
    PhysicsFixture f;
    f.Floor(0.0f);
    engine::CharacterCapsule* capsule = f.Capsule({0, 0.1f, 0});
    f.Step();
    int calls = 0;
    engine::ScopedConnection connection =
        f.World().GetFallOutGuard().FellOut.Connect([&](engine::GameObject& object, bool& handled) {
            ++calls;
            object.GetTransform()->SetPosition({5, 1, 5});
            handled = true;
        });
    capsule->GetTransform()->SetPosition({0, -1000, 0});
    engine::LogCapture log;
    // Three steps but one expected call: the handler lifts the capsule to y = 1, above the floor's
    // top at 0, so the later steps find nothing to report.
    f.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capsule->GetTransform()->GetPosition(), (Vector3{5, 1, 5}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FallOutGuard, ASceneWithoutCollidersHasNoFloor) {
    PhysicsFixture f;
    engine::CharacterCapsule* capsule = f.Capsule({0, 0, 0});
    // As deep as the table's last row.
    capsule->GetTransform()->SetPosition({0, -1e6f, 0});
    f.Step();
    EXPECT_FALSE(f.World().GetFallOutGuard().HasFloor());
    EXPECT_EQ(capsule->GetTransform()->GetPosition().y, -1e6f);
}

} // namespace
} // namespace physics_test
