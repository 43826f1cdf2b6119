// The touch variant: inputs follow the buttons' any-state every frame, the
// slide needs Run instead of build-up; and the "JumpJ" jump binding.
#include "ParkourFixture.h"
#include "game/parkour/ac_FPParkourMobile.h"
#include "game/parkour/buttonTest.h"

namespace parkour_test {
namespace {

using game::ParkourProbe;

// The parkour player with the touch controller in place of the desktop one.
class TouchWorld : public ::testing::Test {
protected:
    // Leaves the template's own controller on the player but disabled, then points w.parkour at
    // the new one, so that probe() and the settings read by the tests belong to the controller
    // that is running. The single frame lets it run once before a test touches the input.
    void Build(Vector3 base, bool floor) {
        if (floor) {
            w.Floor();
        }
        w.Spawn(base);
        w.parkour->SetEnabled(false);
        w.parkour = w.player->AddComponent<game::ac_FPParkourMobile>();
        w.Frames(1);
    }
    ParkourProbe probe() { return w.Probe(); }
    int Count(framework::Activity& activity) { return m_Starts.Count(activity); }
    int Started(int id) const { return m_Starts.Started(id); }
    void Listen() { m_Starts.Listen(*w.hub); }

    ParkourWorld w;

private:
    // Declared after w, so it is destroyed first, while the hub it listens to still exists.
    StartCounter m_Starts;
};

TEST_F(TouchWorld, HoldingJumpInTheAirDoubleJumpsAndReleaseStopsIt) {
    // A hundred units up and without a floor, the player stays in the air for the whole test,
    // which runs 13 frames, or about 0.22 s.
    Build({0.0f, 100.0f, 0.0f}, false);
    // Has to come before Count(), which attaches its counter to the group that this call
    // registers.
    Listen();
    const int doubleJumps = Count(w.hub->DoubleJump);
    probe().m_DoubleJumpAble() = true;
    w.keys.Hold("Jump");
    w.Frames(1);
    EXPECT_EQ(Started(doubleJumps), 1);
    EXPECT_TRUE(w.hub->DoubleJump.Active());
    w.Frames(10);
    EXPECT_EQ(Started(doubleJumps), 1) << "one double jump per charge";
    w.keys.Release("Jump");
    w.Frames(1);
    EXPECT_TRUE(w.hub->DoubleJump.Active()) << "the release frame still counts as active";
    w.Frames(1);
    EXPECT_FALSE(w.hub->DoubleJump.Active());
    EXPECT_EQ(probe().m_currentDoubleJump(), 0);
}

TEST_F(TouchWorld, FunWithoutCrouchDashesAndStopsInTheSameFrame) {
    Build({0.0f, 0.0f, 0.0f}, true);
    w.Seconds(3.0f);
    // Listening begins after the 180 settling frames, so starts during them are not counted.
    Listen();
    const int dashes = Count(w.hub->Dash);
    w.keys.Axis("Vertical", 1.0f);
    w.keys.Hold("Fun");
    w.Frames(1);
    EXPECT_EQ(Started(dashes), 1);
    EXPECT_FALSE(w.hub->Dash.Active()) << "the slide input's stop request ends it at once";
    // The stop time can still be read after the dash has ended, and the next dash is allowed one
    // DashCooldown after it.
    const float stop = w.hub->Dash.GetStopTime();
    EXPECT_NEAR(probe().m_CanDashAgain(), stop + w.parkour->DashCooldown, 1e-5f);
    // Held on, it dashes again once the cooldown is over and a charge is back.
    ASSERT_TRUE(w.RunUntil([&] { return Started(dashes) == 2; }, 2.0f));
    EXPECT_GE(w.hub->Dash.GetStartTime(), stop + w.parkour->DashCooldown - 1e-4f);
}

TEST_F(TouchWorld, SlideNeedsRunAndCrouchAlsoDashesAndEndsTheHang) {
    Build({0.0f, 0.0f, 0.0f}, true);
    w.Seconds(3.0f);
    Listen();
    const int slides = Count(w.hub->GroundSlide);
    const int dashes = Count(w.hub->Dash);
    w.keys.Axis("Vertical", 1.0f);
    w.keys.Hold("Crouch");
    w.Frames(2);
    EXPECT_EQ(Started(slides), 0) << "walking is not enough";
    w.keys.Release("Crouch");
    w.Frames(2);
    w.keys.Hold("Run");
    w.Frames(5);
    // A fatal check, because the slide below proves nothing unless the run is active by now.
    ASSERT_TRUE(w.hub->Run.Active());
    // Started by hand on the ground, so that the check after the Crouch frame has an active hang
    // to see ended.
    w.hub->WallHang.Start();
    w.keys.Hold("Crouch");
    w.Frames(1);
    EXPECT_EQ(Started(slides), 1);
    EXPECT_GE(Started(dashes), 1) << "the same frame tries a dash";
    EXPECT_FALSE(w.hub->WallHang.Active());
    EXPECT_EQ(probe().m_GroundSlideBuildup(), 0.0f) << "no build-up needed";
    w.keys.Release("Crouch");
    w.Frames(2);
    EXPECT_FALSE(w.hub->GroundSlide.Active()) << "not active: the slide is switched off";
}

TEST(JumpBinding, JumpJHeldJumpsAndReleaseStops) {
    ParkourWorld w;
    w.Floor();
    w.Spawn({0.0f, 0.0f, 0.0f});
    // With the player's usual input component off, a jump seen below comes from buttonTest.
    w.player->GetComponent<framework::PlayerInput>()->SetEnabled(false);
    w.player->AddComponent<game::buttonTest>();
    w.Seconds(3.0f);
    w.keys.Hold("Jump"); // not this binding's button
    w.Frames(2);
    EXPECT_FALSE(w.hub->Jump.Active());
    w.keys.Release("Jump");
    w.keys.Hold("JumpJ");
    w.Frames(1);
    EXPECT_TRUE(w.hub->Jump.Active());
    w.keys.Release("JumpJ");
    w.Frames(1);
    EXPECT_FALSE(w.hub->Jump.Active());
}

} // namespace
} // namespace parkour_test
