// Moves played end to end on the parkour course, headless, with held input:
// what a player would see of each move.
#include "ParkourFixture.h"
#include "game/parkour/ac_FPParkourMobile.h"
#include "support/AllocationCounter.h"

namespace parkour_test {
namespace {

using game::ParkourProbe;

class Course : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.LoadCourse());
        w.Seconds(1.5f); // settle after the start; the first second allows no wall run
    }
    // Runs (or walks) forward until the player has passed z.
    void MoveForwardTo(float z, bool run, float maxSeconds = 6.0f) {
        w.keys.Axis("Vertical", 1.0f);
        w.keys.Hold("Run", run);
        ASSERT_TRUE(w.RunUntil([&] { return w.Position().z >= z; }, maxSeconds))
            << "reached z " << w.Position().z;
    }
    void TapJump() {
        w.keys.Hold("Jump");
        w.Frames(1);
        w.keys.Release("Jump");
    }

    ParkourWorld w;
};

TEST_F(Course, SideWallRunLastsItsDurationAndEndsWithThePushOff) {
    w.StartAt("LaneRightWall");
    MoveForwardTo(10.0f, true);
    ASSERT_GT(w.Speed(), 20.0f) << "at run speed";
    w.hub->Rotation.Set({0.0f, 25.0f}); // veer toward the wall on the right
    w.Frames(2);
    TapJump();
    ASSERT_TRUE(w.RunUntil([&] { return w.hub->WallRun.Active(); }, 1.5f));
    EXPECT_TRUE(w.parkour->IsWallOnRight());
    EXPECT_FALSE(w.parkour->IsWallInFront());
    const float start = engine::Time::GetTime();
    float rollSeen = 0.0f;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            rollSeen = engine::Mathf::Max(rollSeen, w.camera->GetRoll());
            return !w.hub->WallRun.Active();
        },
        3.0f));
    const float duration = engine::Time::GetTime() - start;
    EXPECT_NEAR(duration, w.parkour->WallRunDuration, 0.1f);
    EXPECT_GT(rollSeen, 1.0f) << "the view leans away from a wall on the right";
    EXPECT_GT(w.Position().z, 45.0f) << "ran along the wall";
    // The dismount pushes off the wall (toward -x) and a little forward.
    const Vector3 push = w.motor->GetExternalForce();
    EXPECT_LT(push.x, -0.05f);
    EXPECT_GT(push.z, 0.0f);
    EXPECT_STREQ(w.hub->WallTexture.Get().c_str(), "metal") << "the wall being run on";
}

TEST_F(Course, LeftWallRunRollsTheOtherWayAndLandingRefillsDoubleJumps) {
    w.StartAt("LaneLeftWall");
    MoveForwardTo(10.0f, true);
    w.hub->Rotation.Set({0.0f, -25.0f});
    w.Frames(2);
    TapJump();
    ASSERT_TRUE(w.RunUntil([&] { return w.hub->WallRun.Active(); }, 1.5f));
    EXPECT_FALSE(w.parkour->IsWallOnRight());
    float rollSeen = 0.0f;
    w.RunUntil(
        [&] {
            rollSeen = engine::Mathf::Min(rollSeen, w.camera->GetRoll());
            return !w.hub->WallRun.Active();
        },
        3.0f);
    EXPECT_LT(rollSeen, -1.0f);
    w.Probe().m_currentDoubleJump() = 0;
    ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 4.0f));
    w.Frames(1);
    EXPECT_EQ(w.Probe().m_currentDoubleJump(), w.parkour->DoubleJumpCount);
    EXPECT_FALSE(w.hub->WallRun.Active());
}

TEST_F(Course, HeadOnWallIsRunUp) {
    w.StartAt("LaneHeadOn");
    // Jump right at the wall: the run starts only if the player still moves
    // at 8 units/s once the wall has stopped it, which the jump's rise gives.
    MoveForwardTo(18.4f, true);
    TapJump();
    ASSERT_TRUE(w.RunUntil([&] { return w.hub->WallRun.Active(); }, 1.0f));
    EXPECT_TRUE(w.parkour->IsWallInFront());
    const float y = w.Position().y;
    float top = y;
    w.RunUntil(
        [&] {
            top = engine::Mathf::Max(top, w.Position().y);
            return !w.hub->WallRun.Active();
        },
        3.0f);
    EXPECT_GT(top, y + 0.5f) << "carried up the wall";
}

TEST_F(Course, HighLedgeLinesUpIntoAHangAndForwardClimbs) {
    w.StartAt("LaneHighLedge");
    MoveForwardTo(12.8f, false);
    TapJump();
    ParkourProbe p = w.Probe();
    ASSERT_TRUE(w.RunUntil([&] { return w.parkour->IsHanging(); }, 1.0f));
    w.keys.Axis("Vertical", 0.0f); // let the line-up finish without climbing
    ASSERT_TRUE(w.RunUntil([&] { return !p.isLiningUp(); }, 1.0f));
    w.Seconds(0.3f);
    ASSERT_TRUE(w.parkour->IsHanging());
    const float top = 4.0f;
    EXPECT_NEAR(w.parkour->HangPosition().y, top - 2.1f, 0.01f) << "2.1 below the top";
    EXPECT_NEAR(w.Position().y, top - 2.1f, w.parkour->PullUpSpeed + 0.01f);
    EXPECT_FALSE(w.hub->InputAllowGameplay.Get()) << "own input frozen while hanging";
    w.keys.Axis("Vertical", 1.0f);
    ASSERT_TRUE(w.RunUntil([&] { return !w.parkour->IsLedgeGrabbing(); }, 1.5f));
    w.keys.Axis("Vertical", 0.0f);
    EXPECT_GT(w.Position().y, top) << "on top of the ledge";
    EXPECT_TRUE(w.hub->InputAllowGameplay.Get());
    w.Seconds(0.5f);
    EXPECT_GT(w.Position().y, top - 0.05f);
    EXPECT_GT(w.Position().z, 15.0f);
}

// Frames (1/60 s) and physics steps (1/50 s) fall in a six-frame pattern;
// a Jump pressed for one frame climbs whichever frame of it the press is on.
TEST_F(Course, OneFramePressOfJumpClimbsFromTheHangInEveryFramePhase) {
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE(::testing::Message() << "phase " << phase);
        w.StartAt("LaneHighLedge");
        w.Seconds(0.5f);
        MoveForwardTo(12.8f, false);
        TapJump();
        ASSERT_TRUE(w.RunUntil([&] { return w.parkour->IsHanging(); }, 1.0f));
        w.keys.Axis("Vertical", 0.0f);
        ASSERT_TRUE(w.RunUntil([&] { return !w.Probe().isLiningUp(); }, 1.0f));
        w.Seconds(0.2f);
        w.Frames(phase);
        ASSERT_TRUE(w.parkour->IsHanging());
        TapJump();
        ASSERT_TRUE(w.RunUntil([&] { return !w.parkour->IsLedgeGrabbing(); }, 1.5f));
        EXPECT_GT(w.Position().y, 4.0f) << "climbed";
        w.Seconds(0.5f);
    }
}

TEST_F(Course, LowLedgeIsVaultedWithoutHanging) {
    w.StartAt("LaneLowLedge");
    MoveForwardTo(13.8f, false);
    bool hung = false;
    TapJump();
    ASSERT_TRUE(w.RunUntil(
        [&] {
            hung = hung || w.parkour->IsHanging();
            return w.parkour->IsLedgeGrabbing();
        },
        1.0f));
    ASSERT_TRUE(w.RunUntil(
        [&] {
            hung = hung || w.parkour->IsHanging();
            return !w.parkour->IsLedgeGrabbing();
        },
        1.0f));
    EXPECT_FALSE(hung);
    EXPECT_GT(w.Position().y, 1.7f) << "on the low ledge";
}

TEST_F(Course, ClimbUnderARoofEndsCrouched) {
    w.StartAt("LaneCrouchLedge");
    MoveForwardTo(13.7f, false);
    TapJump();
    ASSERT_TRUE(w.RunUntil([&] { return w.parkour->IsHanging(); }, 1.0f));
    EXPECT_TRUE(w.Probe().shouldCrouch());
    ASSERT_TRUE(w.RunUntil([&] { return !w.parkour->IsLedgeGrabbing(); }, 3.0f));
    EXPECT_TRUE(w.hub->Crouch.Active());
    EXPECT_LT(w.capsule->GetHeight(), 1.5f);
}

TEST_F(Course, RunTapDashesAndALongerPressDoesNot) {
    w.UseDesktopController();
    w.Frames(1);
    struct Row {
        int frames; // 15 frames are 0.25 s, 16 are 0.267 s
        bool dashes;
    };
    for (const Row row : {Row{16, false}, Row{15, true}}) {
        w.StartAt("LaneSlide");
        w.Probe().m_CanDashAgain() = 0.0f;
        w.keys.Axis("Vertical", 1.0f);
        w.Seconds(1.0f);
        int dashes = 0;
        framework::HubGroup listen = w.hub->Register();
        listen.OnStart(w.hub->Dash, [&dashes] { ++dashes; });
        const float z0 = w.Position().z;
        w.keys.Hold("Run");
        w.Frames(row.frames);
        w.keys.Release("Run");
        w.Seconds(0.4f);
        EXPECT_EQ(dashes, row.dashes ? 1 : 0) << row.frames << " frames";
        if (row.dashes) {
            EXPECT_GT(w.Position().z - z0, 8.0f) << "the dash carries the player";
        }
    }
}

TEST_F(Course, SlideNeedsTwoSecondsOfRunning) {
    w.UseDesktopController();
    w.Frames(1);
    struct Row {
        float fastSeconds; // running above 20 units/s before "Crouch"
        bool slides;
    };
    for (const Row row : {Row{1.5f, false}, Row{2.1f, true}}) {
        w.StartAt("LaneSlide");
        w.Seconds(2.0f); // past the previous slide's cooldown
        w.keys.Axis("Vertical", 1.0f);
        w.keys.Hold("Run");
        ASSERT_TRUE(w.RunUntil([&] { return w.Speed() > 20.0f; }, 2.0f));
        w.Seconds(row.fastSeconds);
        w.keys.Hold("Crouch");
        w.Frames(1);
        EXPECT_EQ(w.hub->GroundSlide.Active(), row.slides) << row.fastSeconds << " s";
        if (row.slides) {
            EXPECT_TRUE(w.parkour->GroundSliding());
            const float z0 = w.Position().z;
            ASSERT_TRUE(w.RunUntil([&] { return !w.hub->GroundSlide.Active(); }, 6.0f))
                << "ends once slower than 2";
            EXPECT_LT(w.Speed(), 2.5f);
            EXPECT_GT(w.Position().z - z0, 10.0f) << "slid a good way";
        }
        w.keys.Clear();
        w.Frames(1);
    }
}

TEST_F(Course, SlidingTheViewTurnsWithinItsLimitsWhileTheSlideKeepsItsLine) {
    w.UseDesktopController();
    w.Frames(1);
    w.StartAt("LaneSlide");
    w.keys.Axis("Vertical", 1.0f);
    w.keys.Hold("Run");
    ASSERT_TRUE(w.RunUntil([&] { return w.Speed() > 20.0f; }, 2.0f));
    w.Seconds(2.1f);
    w.keys.Hold("Crouch");
    w.Frames(1);
    ASSERT_TRUE(w.hub->GroundSlide.Active());
    const Vector3 line = w.player->GetTransform()->Forward();
    const float startYaw = w.Probe().m_CachedRotation().y;
    auto yawOf = [](const Vector3& v) {
        return engine::Vector3::SignedAngle(Vector3{0.0f, 0.0f, 1.0f}, v, Vector3::Up());
    };
    // Mouse look of the given degrees spread over six frames.
    auto look = [&](float degrees) {
        w.keys.Axis("Mouse X", degrees / (6.0f * w.camera->MouseSensitivity.x));
        for (int i = 0; i < 6; ++i) {
            w.Frames(1);
            EXPECT_TRUE(w.motor->Grounded()) << "the turns leave the ground alone";
        }
        w.keys.Axis("Mouse X", 0.0f);
        w.Frames(1);
    };
    struct Row {
        float turn;     // total look turn from the slide's start
        float expected; // where the view ends, from the start yaw
    };
    float turned = 0.0f;
    for (const Row row : {Row{90.0f, 90.0f}, Row{150.0f, 120.0f}}) {
        look(row.turn - turned);
        turned = row.turn;
        ASSERT_TRUE(w.hub->GroundSlide.Active()) << row.turn;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(startYaw, w.camera->GetRotation().y), row.expected,
                    0.01f)
            << row.turn;
        const Vector3 view = w.camera->GetCameraTransform()->Forward();
        EXPECT_NEAR(engine::Mathf::DeltaAngle(yawOf(line), yawOf(view)), row.expected, 0.5f)
            << row.turn << ": the camera shows the turn";
        EXPECT_GT(Vector3::Dot(w.player->GetTransform()->Forward(), line), 0.9999f)
            << row.turn << ": the body keeps its heading";
        Vector3 v = w.hub->Velocity.Get();
        v.y = 0.0f;
        EXPECT_GT(Vector3::Dot(v.Normalized(), line), 0.999f) << row.turn << ": slides straight";
        EXPECT_GT(v.Magnitude(), 5.0f) << row.turn << ": still sliding fast";
    }
    // Letting go of Crouch ends the slide; the body turns to the view.
    w.keys.Release("Crouch");
    w.Frames(2);
    EXPECT_FALSE(w.hub->GroundSlide.Active());
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yawOf(line), yawOf(w.player->GetTransform()->Forward())),
                120.0f, 0.5f);
    EXPECT_TRUE(w.motor->Grounded());
}

TEST_F(Course, GapIsTooWideForOneRunningJump) {
    w.StartAt("LaneGap");
    MoveForwardTo(8.5f, true);
    TapJump();
    w.Frames(5);
    ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 3.0f));
    EXPECT_LT(w.Position().y, -4.0f) << "in the pit; landed at z " << w.Position().z;
}

// The shipped controller: Jump held from the take-off through the flight is
// one jump, so the wide gap is not cleared by holding the button.
TEST_F(Course, JumpHeldFromTakeOffIsOneJumpAndFallsShortOfTheWideGap) {
    ASSERT_NE(dynamic_cast<game::ac_FPParkourMobile*>(w.parkour), nullptr);
    w.StartAt("LaneGap");
    int doubleJumps = 0;
    framework::HubGroup listen = w.hub->Register();
    listen.OnStart(w.hub->DoubleJump, [&doubleJumps] { ++doubleJumps; });
    MoveForwardTo(8.5f, true);
    w.keys.Hold("Jump"); // a thumb that stays on the button
    w.Frames(5);
    ASSERT_FALSE(w.motor->Grounded());
    ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 3.0f));
    EXPECT_EQ(doubleJumps, 0);
    EXPECT_LT(w.Position().y, -4.0f) << "in the pit; landed at z " << w.Position().z;
    w.Seconds(0.5f);
    EXPECT_EQ(doubleJumps, 0) << "still held on the ground";
}

TEST_F(Course, ParkourPlayAllocatesNothingPerStep) {
    const Vector3 lane = engine::GameObject::Find("LaneRightWall")->GetTransform()->GetPosition();
    // Runs at the right wall, wall-runs along it and drops into the pit.
    auto play = [&] {
        w.motor->Stop();
        w.hub->Position.Set(lane);
        w.hub->Rotation.Set({0.0f, 0.0f});
        w.keys.Axis("Vertical", 1.0f);
        w.keys.Hold("Run");
        w.Seconds(1.2f);
        w.hub->Rotation.Set({0.0f, 25.0f});
        w.Frames(2);
        TapJump();
        w.Seconds(3.0f);
    };
    play(); // warm-up: lazily built state exists from here on
    const int64_t stepsBefore = engine::TimeControl::PhysicsStepCount();
    int wallRuns = 0;
    framework::HubGroup listen = w.hub->Register();
    listen.OnStart(w.hub->WallRun, [&wallRuns] { ++wallRuns; });
    size_t allocations = 0;
    {
        testing_support::AllocationScope scope;
        play();
        play();
        // Then stand on the lane: the pit is deep enough to count as a fall
        // out of the scene, whose rare respawn may log.
        w.motor->Stop();
        w.keys.Clear();
        w.hub->Position.Set(lane);
        w.Seconds(4.0f);
        allocations = scope.Count();
    }
    const int64_t steps = engine::TimeControl::PhysicsStepCount() - stepsBefore;
    EXPECT_GE(steps, 600);
    EXPECT_EQ(wallRuns, 2) << "the play includes the wall runs";
    EXPECT_EQ(allocations, 0u) << "allocations over " << steps << " physics steps";
}

} // namespace
} // namespace parkour_test
