// Dash (tap timing, charges, recovery) and ground slide (build-up, landing
// cool-down, cooldown, end by speed or release).
#include "ParkourFixture.h"

namespace parkour_test {
namespace {

using game::ParkourProbe;

// A player with the desktop controller settled on a floor; its own walking is switched off so held
// axes only reach the rules that read them raw.
class GroundWorld : public ::testing::Test {
protected:
    void SetUp() override {
        w.Floor();
        w.Spawn({0.0f, 0.0f, 0.0f});
        w.UseDesktopController();
        w.Seconds(3.0f);
        ASSERT_TRUE(w.motor->Grounded());
        w.hub->InputAllowGameplay.Set(false);
    }
    ParkourProbe probe() { return w.Probe(); }
    void OverrideVelocity() { w.SetVelocity({}); }
    // Drops the player from a little height so it lands again.
    void Hop() {
        w.hub->Position.Set(w.Position() + Vector3{0.0f, 0.6f, 0.0f});
        ASSERT_TRUE(w.RunUntil([&] { return !w.motor->Grounded(); }, 0.2f));
        ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 2.0f));
        w.hub->InputAllowGameplay.Set(false); // the landing handed input back
    }

    ParkourWorld w;
};

TEST_F(GroundWorld, RunTapNoLongerThanSensitivityDashes) {
    struct Row {
        int heldFrames;
        bool dashes;
    };
    // Frames are 1/60 s: 15 frames are 0.25 s, 16 are 0.267 s.
    const Row rows[] = {{1, true}, {15, true}, {16, false}, {40, false}};
    w.keys.Axis("Vertical", 1.0f);
    for (const Row& row : rows) {
        ParkourProbe p = probe();
        p.m_CanDashAgain() = 0.0f;
        p.m_CurrentDash() = 1;
        int starts = 0;
        framework::HubGroup listen = w.hub->Register();
        listen.OnStart(w.hub->Dash, [&starts] { ++starts; });
        w.keys.Hold("Run");
        w.Frames(row.heldFrames);
        w.keys.Release("Run");
        w.Frames(1);
        EXPECT_EQ(starts, row.dashes ? 1 : 0) << row.heldFrames << " frames held";
        w.Frames(1);
        EXPECT_FALSE(w.hub->Dash.Active()) << "the next frame asks the dash to stop";
    }
}

TEST_F(GroundWorld, DashPushesAlongTheMoveInputAndStartsTheCooldown) {
    w.keys.Axis("Horizontal", 1.0f);
    w.Frames(1);
    w.hub->InputMoveVector.Set({1.0f, 0.0f});
    ParkourProbe p = probe();
    ASSERT_TRUE(w.hub->Dash.TryStart());
    EXPECT_TRUE(w.parkour->Dashing());
    EXPECT_EQ(w.parkour->CurrentDash(), 0);
    w.Frames(6); // five physics steps carry the soft force
    EXPECT_GT(w.motor->GetExternalForce().x, 0.05f) << "pushed to the right";
    // Without "Run" held the input asks the dash to stop every frame.
    EXPECT_FALSE(w.hub->Dash.Active());
    EXPECT_TRUE(w.parkour->MotorDashDone());
    EXPECT_NEAR(p.m_CanDashAgain(), w.hub->Dash.GetStopTime() + w.parkour->DashCooldown, 1e-5f);
}

TEST_F(GroundWorld, TwoChargesRecoverOnePerRecoverTime) {
    w.parkour->DashCount = 2;
    ParkourProbe p = probe();
    p.m_CurrentDash() = 2;
    w.keys.Axis("Vertical", 1.0f);
    w.Frames(1);
    ASSERT_TRUE(w.hub->Dash.TryStart());
    w.hub->Dash.TryStop();
    EXPECT_FALSE(w.hub->Dash.TryStart()) << "cooldown after the first";
    w.Seconds(0.5f); // the missing charge counts up meanwhile
    const float recoverStart = engine::Time::GetTime() - 0.5f;
    w.Seconds(0.55f);
    ASSERT_TRUE(w.hub->Dash.TryStart()) << "second charge after DashCooldown";
    w.hub->Dash.TryStop();
    const int afterTwo = p.m_CurrentDash();
    EXPECT_LE(afterTwo, 1);
    ASSERT_TRUE(w.RunUntil([&] { return p.m_CurrentDash() == 2; }, 3.0f));
    // One charge per DashRecoverSpeed plus the step that grants it.
    const float elapsed = engine::Time::GetTime() - recoverStart;
    EXPECT_NEAR(elapsed, (2 - 0) * (1.0f + 0.02f), 0.1f);
}

TEST_F(GroundWorld, LoweredDashCountTrimsCharges) {
    ParkourProbe p = probe();
    p.m_CurrentDash() = 3;
    p.m_DashTimer() = 0.5f;
    p.UpdateDash();
    EXPECT_EQ(p.m_CurrentDash(), 1);
    EXPECT_EQ(p.m_DashTimer(), 0.0f);
}

TEST_F(GroundWorld, SlideNeedsTwoSecondsAboveTheBuildUpSpeed) {
    OverrideVelocity();
    ParkourProbe p = probe();
    w.SetVelocity({0.0f, 0.0f, 21.0f});
    w.Seconds(1.0f);
    w.SetVelocity({0.0f, 0.0f, 20.0f}); // not above the minimum: the count restarts
    w.Frames(2);
    EXPECT_EQ(p.m_GroundSlideBuildup(), 0.0f);
    w.SetVelocity({0.0f, 0.0f, 21.0f});
    w.keys.Axis("Vertical", 1.0f);
    w.keys.Hold("Crouch");
    w.Seconds(1.9f);
    EXPECT_FALSE(w.hub->GroundSlide.Active()) << "1.9 s of build-up";
    ASSERT_TRUE(w.RunUntil([&] { return w.hub->GroundSlide.Active(); }, 0.3f));
    EXPECT_TRUE(w.parkour->GroundSliding());
    w.Frames(2);
    EXPECT_EQ(p.m_GroundSlideBuildup(), 0.0f) << "sliding drops the build-up";
    EXPECT_FALSE(w.hub->Run.Active());
    // Releasing Crouch ends it at once; the next needs the cooldown.
    w.keys.Release("Crouch");
    w.Frames(1);
    EXPECT_FALSE(w.hub->GroundSlide.Active());
    EXPECT_NEAR(p.m_CanGroundslideAgain(), engine::Time::GetTime() + 1.5f, 0.02f);
}

TEST_F(GroundWorld, SlideEndsBelowTheMinimumSpeedAndKeepsItsDirection) {
    OverrideVelocity();
    ParkourProbe p = probe();
    p.m_GroundSlideBuildup() = 5.0f;
    w.SetVelocity({0.0f, 0.0f, 21.0f});
    w.keys.Axis("Vertical", 1.0f);
    w.keys.Hold("Crouch");
    w.Frames(1);
    ASSERT_TRUE(w.hub->GroundSlide.Active());
    const Vector3 forward = w.player->GetTransform()->Forward();
    w.player->GetTransform()->SetRotation(engine::Quaternion::Euler(0.0f, 60.0f, 0.0f));
    w.Frames(2);
    EXPECT_NEAR(Vector3::Dot(w.player->GetTransform()->Forward(), forward), 1.0f, 1e-3f)
        << "the body keeps its start direction";
    const float yaw = p.m_CachedRotation().y;
    EXPECT_FLOAT_EQ(w.camera->RotationYawLimit.x, yaw - 120.0f);
    EXPECT_FLOAT_EQ(w.camera->RotationYawLimit.y, yaw + 120.0f);
    w.SetVelocity({0.0f, 0.0f, 1.9f});
    w.Frames(2);
    EXPECT_FALSE(w.hub->GroundSlide.Active());
}

TEST_F(GroundWorld, LandingCoolDownRestartsOnEveryLanding) {
    OverrideVelocity();
    ParkourProbe p = probe();
    w.keys.Axis("Vertical", 1.0f);
    Hop();
    EXPECT_FALSE(p.canSlide());
    w.Seconds(0.5f);
    EXPECT_FALSE(p.canSlide());
    Hop(); // jumping again 0.5 s after the landing
    w.Seconds(0.9f);
    EXPECT_FALSE(p.canSlide()) << "the wait counts from the second landing";
    ASSERT_TRUE(w.RunUntil([&] { return p.canSlide(); }, 0.2f));

    // Build-up done, but Crouch within the cool-down does not slide.
    Hop();
    p.m_GroundSlideBuildup() = 5.0f;
    w.SetVelocity({0.0f, 0.0f, 21.0f});
    w.keys.Hold("Crouch");
    w.Seconds(0.5f);
    EXPECT_FALSE(w.hub->GroundSlide.Active());
    ASSERT_TRUE(w.RunUntil([&] { return w.hub->GroundSlide.Active(); }, 0.7f));
}

} // namespace
} // namespace parkour_test
