/*
 * Runs the arena player over simulated time and checks what its motor, hub, camera, sounds and
 * touch controls do. Tests let frames pass so that the player settles, act through held input, hub
 * activities or direct motor calls, and read the outcome from the motor, the hub or the component
 * concerned. A frame of 1/60 s may hold no physics step or one, so tests that depend on single
 * steps tick 0.02 s instead, which gives one step per frame.
 */
#include "PlayerFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "framework/FirstPersonCamera.h"
#include "framework/TouchControls.h"
#include "support/AllocationCounter.h"

#include <cmath>

namespace framework_test {
namespace {

using engine::Vector3;

TEST_F(PlayerFixture, RunStatePresetAppliesAndRestores) {
    Frames(2);
    const float walk = motor->MotorAcceleration;
    EXPECT_FLOAT_EQ(walk, 0.3f);
    hub->Run.Start();
    EXPECT_FLOAT_EQ(motor->MotorAcceleration, 0.75f);
    hub->Crouch.Start(); // both states: Crouch is listed last, so it wins
    EXPECT_FLOAT_EQ(motor->MotorAcceleration, 0.12f);
    // Stopping the later state uncovers the one still active: the value goes from 0.12 back to
    // Run's 0.75, not to the walking 0.3.
    hub->Crouch.Stop();
    EXPECT_FLOAT_EQ(motor->MotorAcceleration, 0.75f);
    // "Default" restores what code changed but keeps the state of an
    // activity that is still going.
    motor->MotorAcceleration = 5.0f;
    hub->SetState("Default");
    EXPECT_FLOAT_EQ(motor->MotorAcceleration, 0.75f);
    EXPECT_TRUE(motor->IsStateEnabled("Run"));
    hub->Run.Stop();
    // The same overwrite with no activity running: Default now has only the base value to return
    // to.
    motor->MotorAcceleration = 5.0f;
    hub->SetState("Default");
    EXPECT_FLOAT_EQ(motor->MotorAcceleration, walk);
    EXPECT_FALSE(motor->IsStateEnabled("Run"));
}

TEST_F(PlayerFixture, StateSkipsDisabledComponents) {
    Frames(2);
    // Disabled, the motor misses the preset and keeps 0.3 instead of taking Run's 0.75.
    motor->SetEnabled(false);
    hub->SetState("Run");
    EXPECT_FLOAT_EQ(motor->MotorAcceleration, 0.3f);
}

TEST_F(PlayerFixture, FallSpeedGrowsByTheGravityRule) {
    Frames(2);
    player->GetTransform()->SetPosition({0, 40, 0}); // well above the floor
    motor->Stop();
    struct Case {
        float modifier;
    } cases[] = {{0.2f}, {0.08f}, {0.003f}};
    for (const Case& c : cases) {
        motor->PhysicsGravityModifier = c.modifier;
        motor->SetFallSpeed(0.0f);
        const float before = motor->GetFallSpeed();
        Frames(3); // 1/60 s frames: 2 or 3 physics steps in total over 0.05 s
        // The number of steps is recovered from the result: each adds one GravityStep, so the
        // change in fall speed divided by it and rounded gives the count. It can differ between
        // cases because 0.05 s is not a whole number of 0.02 s steps.
        const int steps =
            static_cast<int>(std::lround((motor->GetFallSpeed() - before) / motor->GravityStep()));
        EXPECT_GE(steps, 2) << c.modifier;
        EXPECT_NEAR(motor->GetFallSpeed(),
                    steps * engine::Physics::GetGravity().y * c.modifier * 0.002f, 1e-6f)
            << c.modifier;
    }
}

TEST_F(PlayerFixture, SoftForceIsSpreadOverItsFrames) {
    Frames(2);
    motor->PhysicsForceDamping = 0.0f; // isolate the spreading
    // A force of 1.0 over 4 steps adds 0.25 per step, so the readings are 0.25, 0.50, 0.75, 1.00
    // and then 1.00 again twice.
    motor->AddSoftForce({0, 0, 1.0f}, 4);
    float seen[6] = {};
    for (float& s : seen) {
        runtime.Tick(0.02); // one physics step per frame
        s = motor->GetExternalForce().z;
    }
    EXPECT_NEAR(seen[0], 0.25f, 1e-5f);
    EXPECT_NEAR(seen[1], 0.50f, 1e-5f);
    EXPECT_NEAR(seen[3], 1.00f, 1e-5f);
    EXPECT_NEAR(seen[5], 1.00f, 1e-5f); // nothing after the fourth step
    // Stop clears the 1.00 built up so far. The new force is then cancelled before any step has
    // run, so a part left in the queue would show as 0.25 after the tick.
    motor->Stop();
    motor->AddSoftForce({0, 0, 1.0f}, 4);
    motor->StopSoftForce();
    runtime.Tick(0.02);
    EXPECT_EQ(motor->GetExternalForce().z, 0.0f);
}

TEST_F(PlayerFixture, LandingSendsFallImpactWithTheFallSpeed) {
    Frames(30); // settle on the floor
    std::vector<float> impacts;
    framework::HubGroup group = hub->Register();
    group.OnMessage<float>(hub->FallImpact, [&](float v) { impacts.push_back(v); });
    player->GetTransform()->SetPosition({0, 5, 0});
    motor->Stop();
    // The limit is 2.4 s, while a fall of five units at 9.81 takes about 1 s. The loop ends at the
    // first impact, so a second entry could only come from the same tick.
    for (int i = 0; i < 120 && impacts.empty(); ++i) {
        runtime.Tick(0.02);
    }
    ASSERT_EQ(impacts.size(), 1u);
    // About sqrt(2 g h) per second over five units, in units per step.
    const float expected = std::sqrt(2.0f * 9.81f * 5.0f) * 0.02f;
    // The root of 98.1 is about 9.90 units per second; times 0.02 s that is about 0.198 per step.
    EXPECT_NEAR(impacts[0], expected, 0.02f);
    EXPECT_TRUE(motor->Grounded());
}

TEST_F(PlayerFixture, WalkSprintJumpAndCrouchSpeeds) {
    Frames(10);
    device.axes["Vertical"] = 1;
    // Two seconds of full input let the speed level off before it is read; the sprint gets three.
    Frames(120);
    const float walk = HorizontalSpeed();
    device.buttons["Run"] = true;
    Frames(180);
    const float sprint = HorizontalSpeed();
    EXPECT_TRUE(hub->Run.Active());
    device.buttons["Run"] = false;
    device.axes["Vertical"] = 0;
    // The sprint has to die away first, so that the jump is measured without it.
    Frames(120);
    device.buttons["Jump"] = true;
    const float groundY = player->GetTransform()->GetPosition().y;
    float top = groundY;
    // Jump stays held for the whole second while the highest position seen after a frame is kept.
    // Later groundY is taken off, so only the rise is compared.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        top = std::max(top, player->GetTransform()->GetPosition().y);
    }
    device.buttons["Jump"] = false;
    Frames(30);
    device.buttons["Crouch"] = true;
    device.axes["Vertical"] = 1;
    Frames(120);
    const float crouch = HorizontalSpeed();
    auto* capsule = motor->GetCapsule();
    EXPECT_NEAR(capsule->GetHeight(), 1.0f, 1e-4f);
    device.buttons["Crouch"] = false;
    // Five frames are enough for the capsule to grow from its crouched height of 1 back to 2.
    Frames(5);
    EXPECT_NEAR(capsule->GetHeight(), 2.0f, 1e-4f);

    EXPECT_NEAR(walk, 8.8f, 0.5f);
    EXPECT_NEAR(sprint, 22.0f, 1.0f);
    EXPECT_GT(sprint, 20.0f); // the slide build-up threshold is reachable
    EXPECT_NEAR(top - groundY, 1.24f, 0.15f);
    EXPECT_NEAR(crouch, 3.5f, 0.5f);
}

// A jump is done once the button has been let go and a further physics step has run, whether in
// the air or on the ground. Landing alone does not finish it.
TEST_F(PlayerFixture, JumpIsDoneOnlyOnceJumpIsLetGo) {
    struct Case {
        const char* name;
        int releaseStep; // physics step after take-off that lets Jump go; 0: held to landing
    } cases[] = {{"let go near the top", 15}, {"let go at once", 2}, {"held to landing", 0}};
    for (const Case& c : cases) {
        Frames(30);
        ASSERT_TRUE(motor->Grounded()) << c.name;
        device.buttons["Jump"] = true;
        const int64_t takeOff = engine::TimeControl::PhysicsStepCount();
        bool landed = false;
        for (int i = 0; i < 120 && !landed; ++i) {
            // Counted before the tick. With releaseStep 15, Jump goes up once 15 steps have
            // passed, and that pass ticks twice, so the next one sees 17. It therefore makes its
            // own checks and skips the ones at the end of the loop.
            const int64_t step = engine::TimeControl::PhysicsStepCount() - takeOff;
            if (c.releaseStep > 0 && step == c.releaseStep) {
                device.buttons["Jump"] = false;
                runtime.Tick(0.02); // the frame that reads the release: still in progress
                EXPECT_FALSE(hub->Jump.Active()) << c.name;
                EXPECT_FALSE(motor->MotorJumpDone()) << c.name << ": not in the release frame";
                runtime.Tick(0.02);
                EXPECT_TRUE(motor->MotorJumpDone()) << c.name << ": done after the next step";
                EXPECT_FALSE(motor->Grounded()) << c.name;
                continue;
            }
            runtime.Tick(0.02);
            // The first steps are left out because the motor may still report the ground just
            // after take-off.
            landed = step > 2 && motor->Grounded();
            // Before the release the jump must read as not done; in the held case this is checked
            // all the way down, the landing step included.
            if (c.releaseStep == 0 || step < c.releaseStep) {
                EXPECT_FALSE(motor->MotorJumpDone()) << c.name << " step " << step;
            }
        }
        ASSERT_TRUE(landed) << c.name;
        if (c.releaseStep == 0) {
            EXPECT_FALSE(motor->MotorJumpDone()) << "still held on the ground";
            device.buttons["Jump"] = false;
            // Two frames cover about 0.033 s, enough for the release to be read and at least one
            // physics step to run.
            Frames(2);
            EXPECT_TRUE(motor->MotorJumpDone());
        }
        device.buttons["Jump"] = false;
        // One second lets the player land and come to rest before the next case.
        Frames(60);
    }
}

// Parkour's door into the motor and the hub's values are one state.
TEST_F(PlayerFixture, DoorOperationsAreWhatTheHubReports) {
    Frames(30);
    ASSERT_TRUE(motor->Grounded());
    const engine::Vector3 up = motor->GetPosition() + engine::Vector3{1.0f, 2.0f, 0.0f};
    // No tick follows before the checks: the hub and the transform must show the new position at
    // once.
    motor->Teleport(up);
    EXPECT_EQ(hub->Position.Get(), up);
    EXPECT_EQ(player->GetTransform()->GetPosition(), up);

    const engine::Vector3 posed{3.0f, 0.0f, 4.0f};
    motor->OverrideVelocity(posed);
    // Physics runs during these frames, yet the comparison is exact: neither gravity nor damping
    // may change an overridden velocity.
    Frames(5);
    EXPECT_EQ(motor->GetVelocity(), posed);
    EXPECT_EQ(hub->Velocity.Get(), posed);
    motor->ClearVelocityOverride();
    EXPECT_NE(motor->GetVelocity(), posed) << "the capsule's velocity again";
    EXPECT_EQ(hub->Velocity.Get(), motor->GetVelocity());

    motor->SetMoveVector({0.0f, 1.0f});
    EXPECT_EQ(hub->InputMoveVector.Get(), (engine::Vector2{0.0f, 1.0f}));
    // Cleared so that the vector set directly does not steer the player during the frames that
    // follow.
    motor->SetMoveVector({});

    // A jump let go, then marked not done by the game (a wall jump): the
    // earlier release does not overrule it at the next step.
    Frames(120);
    ASSERT_TRUE(motor->Grounded());
    device.buttons["Jump"] = true;
    Frames(3);
    device.buttons["Jump"] = false;
    runtime.Tick(0.02);
    ASSERT_FALSE(hub->Jump.Active());
    // The release was read in the tick just before, and left alone the next step would mark the
    // jump done. The call falls in that gap, so it must also cancel the pending mark, not just the
    // present value.
    motor->SetJumpDone(false);
    runtime.Tick(0.02);
    EXPECT_FALSE(motor->MotorJumpDone());
    EXPECT_FALSE(hub->MotorJumpDone.Get());
    motor->SetJumpDone(true);
    EXPECT_TRUE(hub->MotorJumpDone.Get());
}

TEST_F(PlayerFixture, GameplayInputFlagFreezesMoveAndLook) {
    Frames(10);
    auto* camera = player->GetComponentInChildren<framework::FirstPersonCamera>();
    ASSERT_NE(camera, nullptr);
    // The same axes and button stay held through both halves of the test, so the flag is the only
    // thing that differs between them.
    hub->InputAllowGameplay.Set(false);
    device.axes["Vertical"] = 1;
    device.axes["Mouse X"] = 3;
    device.buttons["Jump"] = true;
    const Vector3 start = player->GetTransform()->GetPosition();
    const float yaw = camera->GetRotation().y;
    Frames(60);
    // The position may shift by a hair, but the yaw is compared exactly, since blocked look input
    // must not turn the camera at all.
    EXPECT_LT((player->GetTransform()->GetPosition() - start).Magnitude(), 0.01f);
    EXPECT_EQ(camera->GetRotation().y, yaw);
    EXPECT_FALSE(hub->Jump.Active());
    hub->InputAllowGameplay.Set(true);
    Frames(30);
    EXPECT_GT((player->GetTransform()->GetPosition() - start).Magnitude(), 1.0f);
    EXPECT_NE(camera->GetRotation().y, yaw);
}

TEST_F(PlayerFixture, HeldTouchButtonIsActiveUntilTheFrameAfterRelease) {
    auto* object = engine::GameObject::Create("JumpButton");
    auto* button = object->AddComponent<framework::TouchButton>();
    button->ButtonNames = {"Fun"};
    Frames(1);
    button->Press();
    // A press becomes visible with the next tick. GetButtonDown holds for that frame only, while
    // GetButtonAny stays true for as long as the button is held.
    Frames(1);
    EXPECT_TRUE(engine::Input::GetButtonDown("Fun"));
    EXPECT_TRUE(engine::Input::GetButtonAny("Fun"));
    Frames(3);
    EXPECT_FALSE(engine::Input::GetButtonDown("Fun"));
    EXPECT_TRUE(engine::Input::GetButtonAny("Fun")); // held
    button->Release();
    // GetButtonAny outlasts GetButton by one frame, so code that polls it still sees the frame of
    // the release.
    Frames(1);
    EXPECT_FALSE(engine::Input::GetButton("Fun"));
    EXPECT_TRUE(engine::Input::GetButtonUp("Fun"));
    EXPECT_TRUE(engine::Input::GetButtonAny("Fun")); // the release frame counts
    Frames(1);
    EXPECT_FALSE(engine::Input::GetButtonAny("Fun"));
    // A disabled touch interface silences every touch control.
    auto* touch = engine::GameObject::Create("TouchUI")->AddComponent<framework::TouchInterface>();
    button->Press();
    touch->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(engine::Input::GetButtonAny("Fun"));
    // The press was kept while the interface was disabled, so the button reads as held again
    // without a second Press.
    touch->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetButton("Fun"));
}

TEST_F(PlayerFixture, RunningPlayerAllocatesNothingPerFrame) {
    device.axes["Vertical"] = 1;
    device.axes["Mouse X"] = 0.5f;
    device.buttons["Run"] = true;
    Frames(120); // reach steady state: states applied, names interned
    // Counting starts only after the warm-up, and a single allocation in any of the 100 frames
    // fails the test.
    testing_support::AllocationScope scope;
    Frames(100);
    EXPECT_EQ(scope.Count(), 0u);
}

} // namespace
} // namespace framework_test

namespace framework_test {

TEST_F(PlayerFixture, WalkingOnTheGroundPlaysStepsAndFlyingDoesNot) {
    Frames(2);
    auto* source = player->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    device.axes["Vertical"] = 1;
    Frames(120);
    const int walked = source->OneShotCount();
    EXPECT_GE(walked, 2) << "a step on every view-bob step";
    // The arena floor has no textured renderer: the first surface type plays.
    EXPECT_EQ(source->LastOneShot(), "footstep_1");
    device.buttons["Jump"] = true;
    // Three frames take the player off the ground. The count is read only then, so a step played
    // during take-off is not held against the flight.
    Frames(3);
    ASSERT_FALSE(motor->Grounded());
    const int takeOff = source->OneShotCount();
    // A quarter of a second ends well before the landing, which might make a sound of its own.
    Frames(15);
    EXPECT_EQ(source->OneShotCount(), takeOff) << "no steps in the air";
}

} // namespace framework_test

namespace framework_test {

// The arena player has a Respawner: a fall out of the scene is a respawn at
// its start, moving no more.
TEST_F(PlayerFixture, FallOutOfTheSceneRespawnsThePlayer) {
    Frames(30);
    const engine::Vector3 start = player->GetTransform()->GetPosition();
    engine::FallOutGuard& guard = physics.GetFallOutGuard();
    ASSERT_TRUE(guard.HasFloor());
    // Five units below the guard's limit, which is the floor less kDepth. The shift of 3 in x
    // makes sure that a return in height alone would not pass.
    hub->Position.Set({start.x + 3, guard.Floor() - engine::FallOutGuard::kDepth - 5, start.z});
    Frames(2);
    EXPECT_NEAR((player->GetTransform()->GetPosition() - start).Magnitude(), 0.0f, 0.1f);
    // A fall speed carried through the respawn would show here as a strong downward velocity; the
    // margin of 1 leaves room for the little that gravity adds afterwards.
    EXPECT_GT(hub->Velocity.Get().y, -1.0f);
}

} // namespace framework_test
