/*
 * Tests what the character capsule reports and keeps between moves: contacts, grounding, velocity,
 * ignored pairs, height changes, teleports and riding a platform. Each test builds a small world,
 * lets it step and moves the capsule, either directly or from a Driver callback that runs in every
 * fixed step. Moves are displacements per step, and a step lasts 0.02 s, so a move of 0.1 reads
 * back as a velocity of 5. The expected positions follow from box centres, half sizes and the
 * capsule radius of 0.5.
 */
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {
namespace {

using engine::CapsuleContact;
using engine::CharacterCapsule;

// Stores a copy of each reported contact, so that a test can look at them after Move has returned.
class ContactRecorder final : public engine::Component {
    PARKOUR_COMPONENT(ContactRecorder, engine::Component)

public:
    std::vector<CapsuleContact> contacts;

private:
    void OnCapsuleContact(const CapsuleContact& contact) override { contacts.push_back(contact); }
};

TEST(CharacterCapsule, ReportsEachTouchedColliderOncePerMoveInOrder) {
    PhysicsFixture world;
    world.Floor();
    // The near face is at z = 0.5, which a capsule of radius 0.5 standing at z = 0 already
    // touches. The floor is still 0.02 below, so the wall must be reported first.
    world.Box("Wall", {0, 1.5f, 1.0f}, {10, 3, 1});
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    auto* recorder = capsule->GetGameObject()->AddComponent<ContactRecorder>();
    world.Step();
    capsule->Move({0.0f, -0.1f, 0.3f});
    // Must hold before the entries are indexed. A larger count would mean that a collider was
    // reported again when the move slid on.
    ASSERT_EQ(recorder->contacts.size(), 2u);
    EXPECT_EQ(recorder->contacts[0].gameObject->GetName(), "Wall");
    EXPECT_EQ(recorder->contacts[1].gameObject->GetName(), "Floor");
    const CapsuleContact& wall = recorder->contacts[0];
    EXPECT_EQ(wall.capsule, capsule);
    EXPECT_NEAR(wall.point.z, 0.5f, 1e-3f);
    EXPECT_NEAR(wall.normal.z, -1.0f, 1e-3f);
    // Length and direction describe the requested move, sqrt(0.01 + 0.09) = 0.316, and not the
    // shorter way left after the wall blocked it.
    EXPECT_NEAR(wall.moveLength, Vector3(0, -0.1f, 0.3f).Magnitude(), 1e-5f);
    EXPECT_EQ(wall.moveDirection, Vector3(0, -0.1f, 0.3f).Normalized());
    // The wall is at head height: the contact ray of the parkour code finds it.
    const Vector3 head = capsule->GetTransform()->GetPosition() + Vector3{0, 1.6f, 0};
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(head, wall.point - head, hit, 1.0f));
    EXPECT_EQ(hit.gameObject->GetName(), "Wall");
    EXPECT_TRUE(capsule->IsGrounded());
    EXPECT_TRUE(engine::HasFlag(capsule->GetCollisionFlags(), engine::CollisionFlags::Sides));
    EXPECT_TRUE(engine::HasFlag(capsule->GetCollisionFlags(), engine::CollisionFlags::Below));
}

TEST(CharacterCapsule, IgnorePairsLetTheCapsuleThrough) {
    PhysicsFixture world;
    world.Floor();
    engine::BoxCollider* damage = world.Box("Damage", {0, 1, 2}, {2, 2, 0.5f}, {}, 23);
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    world.Step();
    engine::Physics::IgnoreCollision(capsule, damage);
    // Asked with the arguments swapped: the pair has no order.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(damage, capsule));
    for (int i = 0; i < 40; ++i) {
        capsule->Move({0, -0.02f, 0.1f});
    }
    // The box spans z = 1.75 to 2.25 and 40 moves of 0.1 add up to 4, so passing 3.5 is possible
    // only straight through it.
    EXPECT_GT(capsule->GetTransform()->GetPosition().z, 3.5f);
    engine::Physics::IgnoreCollision(capsule, damage, false);
    for (int i = 0; i < 40; ++i) {
        capsule->Move({0, -0.02f, -0.1f});
    }
    // With the pair active again the way back ends at the far face, z = 2.25. Unblocked, the 4
    // units would lead back to the start.
    EXPECT_GT(capsule->GetTransform()->GetPosition().z, 2.25f);
}

TEST(CharacterCapsule, StandingUpIsRefusedUnderACeiling) {
    PhysicsFixture world;
    world.Floor();
    // The underside is at y = 1.5 and the slab covers z = 3 to 7. A height of 1 fits below it, a
    // height of 2 does not.
    world.Box("Ceiling", {0, 1.75f, 5}, {4, 0.5f, 4});
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 5});
    ASSERT_TRUE(capsule->SetHeight(1.0f));
    // The centre moves to half the height, so the feet stay in place while the top comes down.
    EXPECT_NEAR(capsule->GetCenter().y, 0.5f, 1e-6f);
    world.Step();
    EXPECT_FALSE(capsule->SetHeight(2.0f));
    // A refused change must leave the old height untouched.
    EXPECT_EQ(capsule->GetHeight(), 1.0f);
    // 40 moves of 0.2 cover 8 units, from z = 5 to 13, well clear of the slab's end at 7.
    for (int i = 0; i < 40; ++i) {
        capsule->Move({0, -0.02f, 0.2f});
    }
    EXPECT_TRUE(capsule->SetHeight(2.0f));
    EXPECT_NEAR(capsule->GetCenter().y, 1.0f, 1e-6f);
}

TEST(CharacterCapsule, SettingThePositionTeleportsAndClearsContacts) {
    PhysicsFixture world;
    world.Floor();
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    world.Step();
    capsule->Move({0, -0.05f, 0.1f});
    // Grounding and contacts must exist first, or finding them cleared later would prove nothing.
    ASSERT_TRUE(capsule->IsGrounded());
    ASSERT_GT(capsule->GetContactCount(), 0);
    // Writes the transform directly instead of calling Move. At y = 5 there is no floor in reach
    // that could ground the capsule again.
    capsule->GetTransform()->SetPosition({10, 5, 10});
    world.Step();
    EXPECT_FALSE(capsule->IsGrounded());
    EXPECT_EQ(capsule->GetContactCount(), 0);
    EXPECT_EQ(capsule->GetVelocity(), Vector3::Zero());
    engine::RaycastHit hit;
    // Shows that the collision shape went along with the transform: the ray runs along +z at x =
    // 10, y = 6, through the capsule's body at z = 10.
    ASSERT_TRUE(engine::Physics::Raycast({10, 6, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider, capsule);
}

TEST(CharacterCapsule, TurningTheObjectIsNotATeleport) {
    PhysicsFixture world;
    world.Floor();
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    auto* driver = capsule->GetGameObject()->AddComponent<Driver>();
    float yaw = 0;
    // Grounds the capsule first; the moves in the callback have no downward part that could do it.
    capsule->Move({0, -0.05f, 0});
    // The view turns the player every step while it walks; no gravity here,
    // so only the kept ground snap holds it on the floor.
    driver->onFixedUpdate = [&] {
        yaw += 3.0f;
        // Only the rotation is written here. Were it taken for a teleport, grounding would be
        // cleared as in the test above and the capsule would lose its hold on the floor.
        capsule->GetTransform()->SetEulerAngles({0, yaw, 0});
        capsule->Move({0, 0, 0.1f});
    };
    for (int step = 0; step < 30; ++step) {
        world.Step();
        ASSERT_TRUE(capsule->IsGrounded()) << "step " << step;
    }
    // The move is in world space, so the speed stays 0.1 / 0.02 = 5 along z however far the object
    // has turned.
    EXPECT_NEAR(capsule->GetVelocity().z, 5.0f, 1e-3f);
}

TEST(CharacterCapsule, VelocityIsInUnitsPerSecond) {
    PhysicsFixture world;
    world.Floor();
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
    auto* driver = capsule->GetGameObject()->AddComponent<Driver>();
    driver->onFixedUpdate = [&] { capsule->Move({0.1f, 0, 0}); };
    world.Step(5);
    EXPECT_NEAR(capsule->GetVelocity().x, 5.0f, 1e-3f);
}

// The capsule itself only pushes down, so its sideways motion and its turn come from the platform
// alone. The test compares its place in the platform's own space before and after the ride.
TEST(CharacterCapsule, RidesAMovingTurningPlatformWithoutDrift) {
    PhysicsFixture world;
    engine::BoxCollider* platform = world.Box("Platform", {0, -0.25f, 0}, {6, 0.5f, 6});
    platform->GetGameObject()->AddComponent<engine::KinematicBody>();
    CharacterCapsule* capsule = world.Capsule({1, 0.02f, 0});
    auto* platformDriver = platform->GetGameObject()->AddComponent<Driver>();
    int step = 0;
    platformDriver->onFixedUpdate = [&] {
        ++step;
        engine::Transform* t = platform->GetTransform();
        // Sways up to 5 units in x, rises 1 unit and advances 5 units in z over 500 steps, while
        // the yaw below adds 100 degrees.
        t->SetPosition({std::sin(step * 0.01f) * 5.0f, -0.25f + step * 0.002f, step * 0.01f});
        t->SetEulerAngles({0, step * 0.2f, 0});
    };
    auto* motor = capsule->GetGameObject()->AddComponent<Driver>();
    motor->onFixedUpdate = [&] { capsule->Move({0, -0.02f, 0}); };
    // Lets the capsule land before its reference position is taken, so that settling does not
    // count as drift.
    world.Step(2);
    const Vector3 local =
        platform->GetTransform()->InverseTransformPoint(capsule->GetTransform()->GetPosition());
    world.Step(500); // 10 s
    const Vector3 now =
        platform->GetTransform()->InverseTransformPoint(capsule->GetTransform()->GetPosition());
    EXPECT_LT(HorizontalDistance(local, now), 0.01f);
    EXPECT_TRUE(capsule->IsGrounded());
    // Yaw is carried too: the capsule turned with the platform.
    const float turned = capsule->GetTransform()->GetEulerAngles().y;
    // DeltaAngle gives the shortest difference, so an angle that wraps at 360 cannot look like an
    // error. After 502 steps of 0.2 degrees both should be near 100.4.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(turned, platform->GetTransform()->GetEulerAngles().y),
                0.0f, 1.0f);
}

// The scripted run of a player: 600 steps of running on flat ground, a jump,
// then a slide along a wall.
TEST(CharacterCapsule, ScriptedRunJumpAndWallSlide) {
    PhysicsFixture world;
    world.Floor();
    world.Box("Wall", {10, 2, 0}, {1, 4, 200});
    CharacterCapsule* capsule = world.Capsule({0, 0.02f, -90});
    float fall = 0;
    int groundedSteps = 0;
    int step = 0;
    bool landed = false;
    auto* motor = capsule->GetGameObject()->AddComponent<Driver>();
    motor->onFixedUpdate = [&] {
        ++step;
        Vector3 move{0, 0, 0.15f};
        // Step 602 follows the 600 counted steps, 2 to 601, so the jump does not disturb that
        // count.
        if (step == 602) {
            fall = 0.2f; // jump
        }
        if (step > 660) {
            // The wall face at x = 9.5 stops the axis at 9. That takes 90 steps of 0.1, which
            // leaves about 50 of the remaining 140 for sliding.
            move = {0.1f, 0, 0.15f}; // into the wall, along it
        }
        // IsGrounded still holds the result of the previous move, so step 602 is excluded or the
        // jump would be overwritten at once. It starts with 0.2 - 0.01 = 0.19 and loses 0.01 per
        // step, which brings it back to the ground after about 39 steps, near step 640.
        fall = capsule->IsGrounded() && step != 602 ? -0.01f : fall - 0.01f;
        move.y = fall;
        capsule->Move(move);
        if (step >= 2 && step <= 601 && capsule->IsGrounded()) {
            ++groundedSteps;
        }
        // Accepts a landing only after the jump and before the turn into the wall.
        if (step > 602 && step < 660 && capsule->IsGrounded()) {
            landed = true;
        }
    };
    world.Step(800);
    EXPECT_EQ(groundedSteps, 600);
    EXPECT_TRUE(landed);
    const Vector3 end = capsule->GetTransform()->GetPosition();
    // Along the wall, at most a skin (and a millimetre) away from it.
    EXPECT_LE(end.x, 9.0f);
    EXPECT_GE(end.x, 9.0f - 0.021f);
    // 800 free steps would end at z = 30. The limit is 28, so jump and slide together may cost at
    // most 2 units of forward motion.
    EXPECT_GT(end.z, -90 + 790 * 0.15f - 0.5f);
}

} // namespace
} // namespace physics_test
