// Start conditions of the parkour activities and the gating of Run, Crouch
// and Jump: each row breaks one test of a condition whose other tests pass.
#include "ParkourFixture.h"
#include "support/CaseName.h"

#include <functional>

namespace parkour_test {
namespace {

using game::ParkourProbe;

// A player in the air (or on a floor) whose velocity the test sets.
struct ConditionWorld {
    // Order matters here: the floor must exist before the spawn, the controller must be in place
    // before the settling frames, and input and velocity come last because those frames could
    // change both. A grounded world runs 180 frames of 1/60 s, which is 3 s. An airborne one has
    // no floor at all and runs only 3 frames.
    explicit ConditionWorld(bool onGround) {
        if (onGround) {
            w.Floor();
        }
        w.Spawn({0.0f, onGround ? 0.0f : 200.0f, 0.0f});
        w.UseDesktopController(); // the table of the desktop rules
        // Settle on the floor after the start; held axes must not walk us off.
        w.Frames(onGround ? 180 : 3);
        // Switched off after settling and not before, because a landing hands gameplay input back.
        w.hub->InputAllowGameplay.Set(false);
        // 10 units/s forward lies above the 8 that a wall run needs, so wall run rows pass on
        // speed unless they set their own velocity.
        w.SetVelocity({0.0f, 0.0f, 10.0f});
    }
    ParkourWorld w;
};

// One row of the table. The test builds a world from onGround, runs inputs, steps one frame, runs
// fields, then compares the result of condition with expected. Either setup step may be nullptr
// and is then skipped.
struct ConditionCase {
    const char* name;
    bool onGround;
    // Sets the world up; runs before the axes are polled.
    std::function<void(ConditionWorld&)> inputs;
    // Sets the fields right before the condition is asked.
    std::function<void(ConditionWorld&, ParkourProbe&)> fields;
    // Must be set in each row: it is called without a check, and an empty std::function throws
    // when called.
    std::function<bool(ParkourProbe&)> condition;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConditionCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class StartConditions : public ::testing::TestWithParam<ConditionCase> {};

// The world is built in the body and not in the fixture because its shape depends on the row. Each
// row gets a new one, so fields changed by one row are not carried over in the world object.
TEST_P(StartConditions, PassOrRefuse) {
    const ConditionCase& c = GetParam();
    ConditionWorld world(c.onGround);
    if (c.inputs) {
        c.inputs(world);
    }
    world.w.Frames(1); // the input layer polls the held axes
    // The fields are written after the polling frame and no frame runs between them and the
    // condition, so no update can overwrite what the row has set.
    ParkourProbe probe = world.w.Probe();
    if (c.fields) {
        c.fields(world, probe);
    }
    EXPECT_EQ(c.condition(probe), c.expected);
}

// Baselines that pass every test of a condition.
void WallRunReady(ConditionWorld&, ParkourProbe& p) {
    // This is a point in time, not a remaining duration: zero is already past, while the pause row
    // sets it to now + 0.5 s and is refused.
    p.m_CanWallRunAgain() = 0.0f;
    p.m_LedgeGrabable() = false;
    p.m_IsWallRunning() = false;
    p.m_WallRunable() = true;
}
// Not enough by itself: a dash also needs a move axis, so the rows pair this with ForwardFull or a
// sideways axis. DashNoMoveInput leaves the axis out and is refused.
void DashReady(ConditionWorld&, ParkourProbe& p) {
    p.m_CurrentDash() = 1;
    p.m_MotorDashDone() = true;
    p.m_CanDashAgain() = 0.0f;
}
void WallJumpReady(ConditionWorld&, ParkourProbe& p) {
    p.m_WallJumpAble() = true;
    // Only has to be non-zero for the condition; the WallJumpZeroNormal row clears it and is
    // refused.
    p.m_WallJumpHitNormal() = {1.0f, 0.0f, 0.0f};
    p.m_LedgeGrabable() = false;
}
void DoubleJumpReady(ConditionWorld&, ParkourProbe& p) {
    // The opposite of WallJumpReady: while a wall jump is possible the double jump is refused, so
    // this flag must be down for the baseline to pass.
    p.m_WallJumpAble() = false;
    p.m_MotorDoubleJumpDone() = true;
    p.m_DoubleJumpAble() = true;
    p.m_currentDoubleJump() = 1;
    p.m_MotorWallJumpDone() = true;
}
void SlideReady(ConditionWorld&, ParkourProbe& p) {
    // Exactly the limit: 2.0 passes and the 1.99 of SlideShortBuildUp does not, so the comparison
    // includes 2 seconds.
    p.m_GroundSlideBuildup() = 2.0f;
    p.m_CanGroundslideAgain() = 0.0f;
    p.canSlide() = true;
}
// Belongs in the inputs column, since an axis takes effect only once a frame has polled it. Set in
// the fields column it would come too late.
void ForwardFull(ConditionWorld& c) {
    c.w.keys.Axis("Vertical", 1.0f);
}

// Builds a fields step that runs the passing baseline first and then the one change, so the change
// wins. Then(SlideReady, ...) writes a build-up of 2.0 and replaces it with 1.99. Both parts are
// captured by value because the result is stored in the table and outlives this call.
template <typename F> auto Then(void (*base)(ConditionWorld&, ParkourProbe&), F change) {
    return [base, change](ConditionWorld& c, ParkourProbe& p) {
        base(c, p);
        change(c, p);
    };
}

// These wrappers give the condition column a plain function to point at. The probe is not const
// because asking can have effects: CanStart_LedgeGrab can stop a running grab.
bool WallRun(ParkourProbe& p) {
    return p.CanStart_WallRun();
}
bool Dash(ParkourProbe& p) {
    return p.CanStart_Dash();
}
bool WallJump(ParkourProbe& p) {
    return p.CanStart_WallJump();
}
bool DoubleJump(ParkourProbe& p) {
    return p.CanStart_DoubleJump();
}
bool Slide(ParkourProbe& p) {
    return p.CanStart_GroundSlide();
}
bool WallHang(ParkourProbe& p) {
    return p.CanStart_WallHang();
}

using P = ParkourProbe;
using C = ConditionWorld;

// Rows that need the clock read it inside their lambda, so "now + 0.5" is taken when the row runs
// and not when this table is initialized. A new refusing row should start from the baseline and
// change one thing, or a refusal no longer shows which test caused it.
const ConditionCase kCases[] = {
    // Wall run.
    {"WallRunAllPass", false, nullptr, WallRunReady, WallRun, true},
    {"WallRunDurationZero", false, nullptr,
     Then(WallRunReady, [](C& c, P&) { c.w.parkour->WallRunDuration = 0.0f; }), WallRun, false},
    {"WallRunInPause", false, nullptr,
     Then(WallRunReady, [](C&, P& p) { p.m_CanWallRunAgain() = engine::Time::GetTime() + 0.5f; }),
     WallRun, false},
    {"WallRunGrounded", true, nullptr, WallRunReady, WallRun, false},
    {"WallRunLedgeGrabable", false, nullptr,
     Then(WallRunReady, [](C&, P& p) { p.m_LedgeGrabable() = true; }), WallRun, false},
    {"WallRunAlreadyRunning", false, nullptr,
     Then(WallRunReady, [](C&, P& p) { p.m_IsWallRunning() = true; }), WallRun, false},
    {"WallRunNotRunable", false, nullptr,
     Then(WallRunReady, [](C&, P& p) { p.m_WallRunable() = false; }), WallRun, false},
    {"WallRunTooSlow", false, nullptr,
     Then(WallRunReady,
          [](C& c, P&) {
              // Together with the next row this pins the limit: 7.99 is refused and 8.0 passes, so
              // the minimum speed is inclusive.
              c.w.SetVelocity({0.0f, 0.0f, 7.99f});
          }),
     WallRun, false},
    {"WallRunExactlyMinimumSpeed", false, nullptr,
     Then(WallRunReady,
          [](C& c, P&) {
              c.w.SetVelocity({0.0f, 0.0f, 8.0f});
          }),
     WallRun, true},
    {"WallRunCrouching", false, nullptr,
     Then(WallRunReady, [](C& c, P&) { c.w.hub->Crouch.Start(); }), WallRun, false},
    {"WallRunBackwardOne", false, nullptr,
     Then(WallRunReady,
          [](C& c, P&) {
              // The sideways 9 keeps the total speed at about 9.06, above the minimum of 8, so
              // only the backward part is under test. Moving back at exactly 1 is still allowed.
              c.w.SetVelocity({9.0f, 0.0f, -1.0f});
          }),
     WallRun, true},
    {"WallRunBackwardMoreThanOne", false, nullptr,
     Then(WallRunReady,
          [](C& c, P&) {
              // The speed is about 9.12 here, so the refusal comes from the backward 1.5 and not
              // from being too slow.
              c.w.SetVelocity({9.0f, 0.0f, -1.5f});
          }),
     WallRun, false},
    // Wall hang.
    {"WallHangAllPass", false, nullptr, [](C&, P& p) { p.m_CanWallHang() = true; }, WallHang, true},
    {"WallHangGrounded", true, nullptr, [](C&, P& p) { p.m_CanWallHang() = true; }, WallHang,
     false},
    {"WallHangNoWall", false, nullptr, [](C&, P& p) { p.m_CanWallHang() = false; }, WallHang,
     false},
    {"WallHangAlreadyHanging", false, nullptr,
     [](C&, P& p) {
         // Raised as in the passing row, so that the hanging flag alone causes the refusal.
         p.m_CanWallHang() = true;
         p.m_IsWallHanging() = true;
     },
     WallHang, false},
    // Ground slide (desktop).
    {"SlideAllPass", true, ForwardFull, SlideReady, Slide, true},
    {"SlideShortBuildUp", true, ForwardFull,
     Then(SlideReady, [](C&, P& p) { p.m_GroundSlideBuildup() = 1.99f; }), Slide, false},
    {"SlideCoolingDown", true, ForwardFull,
     Then(SlideReady, [](C&, P& p) { p.m_CanGroundslideAgain() = engine::Time::GetTime() + 0.1f; }),
     Slide, false},
    {"SlidePartialForward", true, [](C& c) { c.w.keys.Axis("Vertical", 0.5f); }, SlideReady, Slide,
     false},
    {"SlideAirborne", false, ForwardFull, SlideReady, Slide, false},
    {"SlideLandingCoolDown", true, ForwardFull,
     Then(SlideReady, [](C&, P& p) { p.canSlide() = false; }), Slide, false},
    // Dash.
    {"DashAllPass", false, ForwardFull, DashReady, Dash, true},
    {"DashSidewaysOnly", false, [](C& c) { c.w.keys.Axis("Horizontal", -1.0f); }, DashReady, Dash,
     true},
    {"DashNoCharge", false, ForwardFull, Then(DashReady, [](C&, P& p) { p.m_CurrentDash() = 0; }),
     Dash, false},
    {"DashInProgress", false, ForwardFull,
     Then(DashReady, [](C&, P& p) { p.m_MotorDashDone() = false; }), Dash, false},
    {"DashCoolingDown", false, ForwardFull,
     Then(DashReady, [](C&, P& p) { p.m_CanDashAgain() = engine::Time::GetTime() + 0.1f; }), Dash,
     false},
    {"DashNoMoveInput", false, nullptr, DashReady, Dash, false},
    {"DashHanging", false, ForwardFull, Then(DashReady, [](C&, P& p) { p.m_IsHanging() = true; }),
     Dash, false},
    {"DashDashing", false, ForwardFull, Then(DashReady, [](C&, P& p) { p.m_Dashing() = true; }),
     Dash, false},
    {"DashWallRunning", false, ForwardFull,
     Then(DashReady, [](C&, P& p) { p.m_IsWallRunning() = true; }), Dash, false},
    {"DashLedgeGrabbing", false, ForwardFull,
     Then(DashReady, [](C&, P& p) { p.m_IsLedgeGrabbing() = true; }), Dash, false},
    // Wall jump.
    {"WallJumpAllPass", false, nullptr, WallJumpReady, WallJump, true},
    {"WallJumpMotorJumping", false, nullptr,
     Then(WallJumpReady, [](C& c, P&) { c.w.hub->MotorJumpDone.Set(false); }), WallJump, false},
    {"WallJumpNoWall", false, nullptr,
     Then(WallJumpReady, [](C&, P& p) { p.m_WallJumpAble() = false; }), WallJump, false},
    {"WallJumpZeroNormal", false, nullptr,
     Then(WallJumpReady, [](C&, P& p) { p.m_WallJumpHitNormal() = {}; }), WallJump, false},
    {"WallJumpLedgeGrabable", false, nullptr,
     Then(WallJumpReady, [](C&, P& p) { p.m_LedgeGrabable() = true; }), WallJump, false},
    {"WallJumpGrounded", true, nullptr, WallJumpReady, WallJump, false},
    // Double jump.
    {"DoubleJumpAllPass", false, nullptr, DoubleJumpReady, DoubleJump, true},
    {"DoubleJumpWallContactPending", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_WallJumpAble() = true; }), DoubleJump, false},
    {"DoubleJumpInProgress", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_MotorDoubleJumpDone() = false; }), DoubleJump, false},
    {"DoubleJumpNotAble", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_DoubleJumpAble() = false; }), DoubleJump, false},
    {"DoubleJumpNoneLeft", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_currentDoubleJump() = 0; }), DoubleJump, false},
    {"DoubleJumpGrounded", true, nullptr, DoubleJumpReady, DoubleJump, false},
    {"DoubleJumpMotorJumping", false, nullptr,
     Then(DoubleJumpReady, [](C& c, P&) { c.w.hub->MotorJumpDone.Set(false); }), DoubleJump, false},
    {"DoubleJumpDuringWallJump", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_MotorWallJumpDone() = false; }), DoubleJump, false},
    {"DoubleJumpWallHanging", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_IsWallHanging() = true; }), DoubleJump, false},
    {"DoubleJumpLedgeGrabbing", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_IsLedgeGrabbing() = true; }), DoubleJump, false},
    {"DoubleJumpWallRunning", false, nullptr,
     Then(DoubleJumpReady, [](C&, P& p) { p.m_IsWallRunning() = true; }), DoubleJump, false},
    // Ledge grab (refusal while grabbing is its own test below).
    {"LedgeGrabAllPass", false, nullptr, [](C&, P& p) { p.m_LedgeGrabable() = true; },
     [](P& p) { return p.CanStart_LedgeGrab(); }, true},
    {"LedgeGrabNothingFound", false, nullptr, [](C&, P& p) { p.m_LedgeGrabable() = false; },
     [](P& p) { return p.CanStart_LedgeGrab(); }, false},
    {"LedgeGrabGrounded", true, nullptr, [](C&, P& p) { p.m_LedgeGrabable() = true; },
     [](P& p) { return p.CanStart_LedgeGrab(); }, false},
    // Gating of the framework's activities.
    {"RunForward", true, nullptr,
     [](C& c, P&) {
         // Written straight to the hub after the polling frame, with y as the forward part. Half
         // forward is enough to run, whereas the ground slide refuses the same amount.
         c.w.hub->InputMoveVector.Set({0.0f, 0.5f});
     },
     [](P& p) { return p.CanStart_Run(); }, true},
    {"RunNoForward", true, nullptr,
     [](C& c, P&) {
         c.w.hub->InputMoveVector.Set({1.0f, 0.0f});
     },
     [](P& p) { return p.CanStart_Run(); }, false},
    {"RunBackward", true, nullptr,
     [](C& c, P&) {
         c.w.hub->InputMoveVector.Set({0.0f, -1.0f});
     },
     [](P& p) { return p.CanStart_Run(); }, false},
    {"RunWhileCrouching", true, nullptr,
     [](C& c, P&) {
         // Full forward input would allow the run, which leaves the crouch as the reason for the
         // refusal.
         c.w.hub->InputMoveVector.Set({0.0f, 1.0f});
         c.w.hub->Crouch.Start();
     },
     [](P& p) { return p.CanStart_Run(); }, false},
    {"CrouchIdle", true, nullptr, nullptr, [](P& p) { return p.CanStart_Crouch(); }, true},
    {"CrouchDuringWallRun", false, nullptr, [](C& c, P&) { c.w.hub->WallRun.Start(); },
     [](P& p) { return p.CanStart_Crouch(); }, false},
    {"JumpIdle", true, nullptr, nullptr, [](P& p) { return p.CanStart_Jump(); }, true},
    {"JumpDuringDoubleJump", true, nullptr, [](C&, P& p) { p.m_MotorDoubleJumpDone() = false; },
     [](P& p) { return p.CanStart_Jump(); }, false},
    {"JumpDuringWallJump", true, nullptr, [](C&, P& p) { p.m_MotorWallJumpDone() = false; },
     [](P& p) { return p.CanStart_Jump(); }, false},
};

// Makes one test per row, so a new row needs no further code. GoogleTest requires the generated
// names to be unique and to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Parkour, StartConditions, ::testing::ValuesIn(kCases),
                         testing_support::CaseName<ConditionCase>);

// Kept out of the table because it checks a side effect as well as the result, and a row can
// compare only the returned bool.
TEST(LedgeGrabCondition, WhileGrabbingAsksForStopAndRefuses) {
    ConditionWorld world(false);
    ParkourProbe probe = world.w.Probe();
    // The activity and the controller's own flag are both set, since the condition reads the grab
    // state and its effect is then seen on the activity.
    world.w.hub->LedgeGrab.Start();
    probe.m_IsLedgeGrabbing() = true;
    // With a ledge available in the air the condition would otherwise pass, as LedgeGrabAllPass
    // shows, so the refusal comes from the grab in progress.
    probe.m_LedgeGrabable() = true;
    EXPECT_FALSE(probe.CanStart_LedgeGrab());
    // Has to follow the call above, because it is that call which ends the grab.
    EXPECT_FALSE(world.w.hub->LedgeGrab.Active()) << "the condition requests a stop of the grab";
}

} // namespace
} // namespace parkour_test

namespace parkour_test {
namespace {

// A player object without the parkour hub: the controller registers nothing
// and every update and contact skips what needs the hub.
TEST(MissingParts, ControllerWithoutHubKeepsRunning) {
    // Passing mostly means getting through the frames without a crash. The floor, the wall close
    // by and the held keys are there to give the updates and contacts something to react to.
    ParkourWorld w;
    w.Floor();
    w.Box("Wall", {0.0f, 2.0f, 1.2f}, {4.0f, 4.0f, 1.0f});
    // Assembled by hand because the fixture's Spawn supplies a player with a hub, the very part
    // this test leaves out.
    engine::GameObject* player = engine::GameObject::Create("Bare");
    player->SetLayer(22);
    player->AddComponent<engine::CharacterCapsule>();
    player->AddComponent<framework::CharacterMotor>();
    auto* parkour = player->AddComponent<game::ac_FPParkour>();
    w.keys.Axis("Vertical", 1.0f);
    w.keys.Hold("Jump");
    w.keys.Hold("Crouch");
    w.Seconds(1.0f);
    // Drops the first set of inputs, so that Run is then pressed, held for half a second and
    // released with nothing else held.
    w.keys.Clear();
    w.keys.Hold("Run");
    w.Seconds(0.5f);
    w.keys.Release("Run");
    // Gives the controller frames in which to see the release before the state is checked.
    w.Frames(2);
    // Guards the premise: if a hub were found, the checks below would no longer cover the case
    // without one.
    EXPECT_EQ(parkour->GetHub(), nullptr);
    EXPECT_FALSE(parkour->IsWallRunning());
    EXPECT_FALSE(parkour->IsLedgeGrabbing());
}

} // namespace
} // namespace parkour_test
