#include "game/player/ac_FPParkourBodyAnimator.h"
#include "parkour/ParkourFixture.h"

#include "engine/animation/Animator.h"

namespace player_test {
namespace {

using engine::Vector3;

// The parkour player from its template on a floor, its body animator and
// the animator it feeds.
class BodyAnimatorTest : public ::testing::Test, public parkour_test::ParkourWorld {
protected:
    void SetUp() override {
        Floor();
        ASSERT_NE(Spawn({0, 0, 0}), nullptr);
        body = player->GetComponentInChildren<game::ac_FPParkourBodyAnimator>(true);
        ASSERT_NE(body, nullptr);
        // The shown skin's model carries the state machine.
        animator = body->GetGameObject()->GetComponentInChildren<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_TRUE(RunUntil([this] { return motor->Grounded(); }, 3.0f));
        Frames(10);
    }

    // The controller stops updating, so flags set through the probe stay
    // as set; the body animator only reads them.
    void HoldParkourState() {
        parkour->SetEnabled(false);
        Frames(1);
    }

    Vector3 BodyForward() const { return body->GetTransform()->Forward(); }

    game::ac_FPParkourBodyAnimator* body = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(BodyAnimatorTest, ParametersAndBodyStatesFollowTheParkourState) {
    game::ParkourProbe probe = Probe();
    const struct {
        const char* state;
        bool* flag;
        const char* parameters[2];
        const char* bodyState;
    } cases[] = {
        {"ledge grab", &probe.m_IsLedgeGrabbing(), {"StartLedgeGrab", "IsLedgeGrabbing"}, "Climb"},
        {"hang", &probe.m_IsHanging(), {"IsLedgeHanging", "Hanging"}, "LedgeHang"},
        {"wall run", &probe.m_IsWallRunning(), {"WallRunning", "WallRunning"}, "WallRunRight"},
        {"dash", &probe.m_Dashing(), {"StartDash", "IsDashing"}, "Dash"},
        {"slide", &probe.m_GroundSliding(), {"StartGroundSlide", "IsGroundSliding"}, "Slide"},
        {"wall hang", &probe.m_IsWallHanging(), {"StartWallHang", "IsWallHanging"}, "WallHang"},
    };
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    HoldParkourState();
    probe.m_WallAngle() = 30.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        *c.flag = true;
        Frames(1);
        for (const auto& other : cases) {
            for (const char* parameter : other.parameters) {
                EXPECT_EQ(animator->GetBool(parameter), other.flag == c.flag) << parameter;
            }
        }
        EXPECT_EQ(animator->CurrentStateName(), c.bodyState);
        *c.flag = false;
    }
    // A wall on the left: the angle turns negative and so does the lean.
    probe.m_IsWallRunning() = true;
    probe.m_WallAngle() = -37.5f;
    parkour->DistancePlayerToTop = 2.1f;
    Frames(2);
    EXPECT_EQ(animator->GetFloat("WallAngle"), -37.5f);
    EXPECT_EQ(animator->GetFloat("ParkourHeight"), 2.1f);
    EXPECT_EQ(animator->CurrentStateName(), "WallRunLeft");
    probe.m_IsWallRunning() = false;
    Frames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(BodyAnimatorTest, GrabbedLedgePlacesAndTurnsTheBodyIntoTheWall) {
    game::ParkourProbe probe = Probe();
    HoldParkourState();
    const auto fromUnder = [this] { return body->GetTransform()->GetPosition() - Position(); };
    probe.m_ClimbObjectNormal() = {1, 0, 0};

    // Hanging without grabbing: the body keeps its yaw, no placement.
    probe.m_IsHanging() = true;
    const Vector3 before = BodyForward();
    hub->Rotation.Set({0.0f, 150.0f}); // look far round: the base would turn
    Frames(3);
    EXPECT_NEAR((BodyForward() - before).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(fromUnder().Magnitude(), 0.0f, 1e-4f);

    // Grabbing with no offset only turns it: a normal along +x faces -x.
    probe.m_IsLedgeGrabbing() = true;
    Frames(1);
    EXPECT_NEAR((BodyForward() - Vector3{-1, 0, 0}).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(fromUnder().Magnitude(), 0.0f, 1e-4f);

    // The offset is added once per frame to the place under the motor.
    body->LedgeGrabOffsetPosition = {0, -0.5f, 0.2f};
    Frames(3);
    EXPECT_NEAR((fromUnder() - Vector3{0, -0.5f, 0.2f}).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(BodyAnimatorTest, LedgeGrabWidensTheFeetAdjustAngleUntilItStops) {
    body->FeetAdjustAngle = 70.0f;
    hub->LedgeGrab.Start();
    ASSERT_TRUE(hub->LedgeGrab.Active());
    EXPECT_EQ(body->FeetAdjustAngle, 95.0f);
    EXPECT_EQ(body->m_originalFeetAdjustAngle, 70.0f);
    hub->LedgeGrab.Stop();
    EXPECT_EQ(body->FeetAdjustAngle, 70.0f);
}

} // namespace
} // namespace player_test
