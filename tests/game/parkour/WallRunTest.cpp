// Wall run: classification of the wall by its normal and side, the numbers
// of the run (acceleration line-up, roll), its ends and the landing reset.
#include "ParkourFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/SequenceScheduler.h"
#include "framework/FootstepSystem.h"
#include "game/parkour/ParkourGeometry.h"
#include "support/CaseName.h"

#include <cmath>

namespace parkour_test {
namespace {

using game::ParkourProbe;

constexpr float kEps = 1e-4f;

// Compares each component on its own, so a failure names the axis that is off; what tells which
// vector it was. An expected value of {} is the zero vector.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// A player high in the air facing world forward (+z), a box to stand in for
// the hit collider, and the motor's velocity under the test's control.
class AirborneWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Both boxes stand 50 units to the side, out of the player's way. They give a hit record a
        // collider and a tag; the normal and the point come from the test.
        wall = w.Box("Wall", {50.0f, 200.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        taggedWall = w.Box("RunWall", {-50.0f, 200.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, "WallRun");
        w.Spawn({0.0f, 200.0f, 0.0f});
        w.Frames(3);
        // Fast enough for a wall run, whereas the 7 used in a later test is below the minimum.
        w.SetVelocity({0.0f, 0.0f, 12.0f});
        // Has to follow the frames above: a player that has just started is barred from wall runs
        // for about a second, and this lifts the bar.
        probe().m_CanWallRunAgain() = 0.0f;
    }
    ParkourProbe probe() { return w.Probe(); }
    // Fills in the record that a ray cast would have returned. The point lies one unit above the
    // spawn height. With a null collider, the object and the transform are null as well, so the
    // record stays consistent.
    engine::RaycastHit Hit(Vector3 normal, engine::Collider* collider) {
        engine::RaycastHit hit;
        hit.normal = normal;
        hit.point = {0.5f, 201.0f, 0.0f};
        hit.collider = collider;
        hit.gameObject = collider != nullptr ? collider->GetGameObject() : nullptr;
        hit.transform = collider != nullptr ? collider->GetTransform() : nullptr;
        return hit;
    }

    ParkourWorld w;
    engine::BoxCollider* wall = nullptr;
    engine::BoxCollider* taggedWall = nullptr;
};

// One contact and what the controller should store from it. Side, look and dismount are expected
// even where the wall is refused. In the rows below, starts equals runable, but the two are
// separate results: with a duration of zero, a runnable wall starts no run.
struct ClassifyCase {
    const char* name;
    Vector3 normal;
    bool tagged;           // the wall is tagged "WallRun"
    const char* ignoreTag; // IgnoreWallRunTag
    bool runable;
    bool inFront;
    bool onRight;
    Vector3 look;
    Vector3 dismount;
    bool starts;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages; without
// it, the struct would appear as raw bytes.
void PrintTo(const ClassifyCase& c, std::ostream* os) {
    *os << c.name;
}

// The look direction of a side wall is its normal turned 89 degrees about the vertical towards the
// player's forward. For a normal of (1, 0, 0) that gives about (0.017, 0, 1.0): along the wall,
// and one degree away from it.
const float kC89 = std::cos(89.0f * engine::Mathf::Deg2Rad);
const float kS89 = std::sin(89.0f * engine::Mathf::Deg2Rad);
// The dismount direction turns the normal by just 15 degrees: (1, 0, 0) becomes about (0.97, 0,
// 0.26), mostly away from the wall and a little forwards.
const float kC15 = std::cos(15.0f * engine::Mathf::Deg2Rad);
const float kS15 = std::sin(15.0f * engine::Mathf::Deg2Rad);

// Must stay below the four constants, since globals in one source file are initialised in order.
// For a side wall, the turn about the vertical keeps the normal's height, as the 0.2 in the tilted
// row shows. A head-on wall is handled differently: the normal (0.1, 0, -0.99) gives the look
// direction (0, -0.1, -0.99), and the dismount direction is the normal itself. The rows with "x"
// switch the tag rule on, which then asks for the "WallRun" tag on side walls but not on head-on
// ones.
const ClassifyCase kClassify[] = {
    // A wall on the left has its normal pointing right (+x).
    {"LeftWall", {1, 0, 0}, false, "", true, false, false, {kC89, 0, kS89}, {kC15, 0, kS15}, true},
    {"RightWall",
     {-1, 0, 0},
     false,
     "",
     true,
     false,
     true,
     {-kC89, 0, kS89},
     {-kC15, 0, kS15},
     true},
    {"HeadOnWall",
     {0.1f, 0, -0.99f},
     false,
     "",
     true,
     true,
     false,
     {0, -0.1f, -0.99f},
     {0.1f, 0, -0.99f},
     true},
    {"HeadOnIgnoresTagRule",
     {0.1f, 0, -0.99f},
     false,
     "x",
     true,
     true,
     false,
     {0, -0.1f, -0.99f},
     {0.1f, 0, -0.99f},
     true},
    {"TagRuleRefusesUntagged",
     {-1, 0, 0},
     false,
     "x",
     false,
     false,
     true,
     {-kC89, 0, kS89},
     {-kC15, 0, kS15},
     false},
    {"TagRuleAllowsWallRunTag",
     {-1, 0, 0},
     true,
     "x",
     true,
     false,
     true,
     {-kC89, 0, kS89},
     {-kC15, 0, kS15},
     true},
    {"TiltedWithinLimit",
     {-0.98f, 0.2f, 0},
     false,
     "",
     true,
     false,
     true,
     {-0.98f * kC89, 0.2f, 0.98f * kS89},
     {-0.98f * kC15, 0.2f, 0.98f * kS15},
     true},
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class WallClassification : public AirborneWorld,
                           public ::testing::WithParamInterface<ClassifyCase> {};

TEST_P(WallClassification, StoresSideLookAndDismount) {
    const ClassifyCase& c = GetParam();
    // The tag rule is read during the contact, so it has to be set before the call.
    w.parkour->IgnoreWallRunTag = c.ignoreTag;
    probe().CheckWallRun(Hit(c.normal, c.tagged ? taggedWall : wall));
    ParkourProbe p = probe();
    EXPECT_EQ(p.m_WallRunable(), c.runable);
    EXPECT_EQ(p.m_IsWallInFront(), c.inFront);
    EXPECT_EQ(p.m_IsWallOnRight(), c.onRight);
    // Also checked for the refused row: the tag rule stops the run, but not the storing of the
    // normal and the directions.
    ExpectNear(p.m_WallRunHitNormal(), c.normal, "stored normal");
    ExpectNear(p.m_WallRunLookDirection(), c.look, "look direction");
    ExpectNear(p.m_WallRunDismountDirection(), c.dismount, "dismount direction");
    EXPECT_EQ(w.hub->WallRun.Active(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Parkour, WallClassification, ::testing::ValuesIn(kClassify),
                         testing_support::CaseName<ClassifyCase>);

TEST_F(AirborneWorld, SlopeIsNotRunnableAndIsNotStored) {
    // Set beforehand, so that false afterwards shows that the contact cleared it.
    probe().m_WallRunable() = true;
    // This normal leans about 14.5 degrees from level and is refused. The tilted row of the table
    // leans about 11.5 degrees and passes, so the limit lies between the two.
    probe().CheckWallRun(Hit({0, 0.25f, -0.968f}, wall));
    EXPECT_FALSE(probe().m_WallRunable());
    ExpectNear(probe().m_WallRunHitNormal(), {}, "normal not stored");
    EXPECT_FALSE(w.hub->WallRun.Active());
}

TEST_F(AirborneWorld, RefusedWallOnlyRenewsThePauseOnLaterContacts) {
    w.SetVelocity({0.0f, 0.0f, 7.0f}); // below WallRunSpeedMinimum
    // Too slow to start a run, yet the contact is remembered, which is why the faster one below
    // counts as the same wall.
    probe().CheckWallRun(Hit({-1, 0, 0}, wall));
    EXPECT_FALSE(w.hub->WallRun.Active());
    w.SetVelocity({0.0f, 0.0f, 12.0f});
    probe().CheckWallRun(Hit({-1, 0, 0}, wall));
    EXPECT_FALSE(w.hub->WallRun.Active()) << "the same wall only pushes the next run back";
    EXPECT_NEAR(probe().m_CanWallRunAgain(), engine::Time::GetTime() + 1.0f, 1e-5f);
    // Landing forgets the wall: the next contact is a new wall.
    probe().Land();
    probe().CheckWallRun(Hit({-1, 0, 0}, wall));
    EXPECT_TRUE(w.hub->WallRun.Active());
}

TEST_F(AirborneWorld, EmptyRecordRenewsPauseOnlyAfterLanding) {
    probe().m_WallRunHitNormal() = {1, 0, 0};
    probe().m_WallRunable() = true;
    const float before = probe().m_CanWallRunAgain();
    // A default record has no collider and a zero normal. The stored normal is (1, 0, 0) at this
    // point, so the two do not match and the pause is left alone.
    probe().CheckWallRun(engine::RaycastHit{});
    EXPECT_EQ(probe().m_CanWallRunAgain(), before);
    EXPECT_TRUE(probe().m_WallRunable()) << "no collider: nothing changes";
    probe().Land();
    // Landing has set the stored normal to zero, so the same empty record now matches it, and the
    // pause is renewed as for a repeated contact with one wall.
    probe().CheckWallRun(engine::RaycastHit{});
    EXPECT_NEAR(probe().m_CanWallRunAgain(), engine::Time::GetTime() + 1.0f, 1e-5f);
}

TEST_F(AirborneWorld, DurationZeroDisablesWallRunning) {
    // Zero blocks the start, not the classification, so the wall is still marked as runnable.
    w.parkour->WallRunDuration = 0.0f;
    probe().CheckWallRun(Hit({-1, 0, 0}, wall));
    EXPECT_TRUE(probe().m_WallRunable());
    EXPECT_FALSE(w.hub->WallRun.Active());
}

TEST_F(AirborneWorld, StartAndStopSetTheAirborneFlags) {
    // Emptied first, so that the 1 expected after the stop shows that ending a run gives the
    // double jump back.
    probe().m_currentDoubleJump() = 0;
    probe().CheckWallRun(Hit({-1, 0, 0}, wall));
    ASSERT_TRUE(w.hub->WallRun.Active());
    EXPECT_TRUE(probe().m_IsWallRunning());
    EXPECT_TRUE(probe().m_CanWallHang());
    EXPECT_TRUE(probe().m_WallJumpAble());
    EXPECT_TRUE(w.motor->IsStateEnabled("WallRun"));
    // The stop handler runs within this call, so the flags can be checked without a frame in
    // between. Hanging and wall jumping are withdrawn with the run, while the double jump becomes
    // available.
    w.hub->WallRun.Stop();
    EXPECT_FALSE(probe().m_IsWallRunning());
    EXPECT_FALSE(probe().m_CanWallHang());
    EXPECT_FALSE(probe().m_WallJumpAble());
    EXPECT_TRUE(probe().m_DoubleJumpAble());
    EXPECT_EQ(probe().m_currentDoubleJump(), 1);
    EXPECT_NEAR(probe().m_CanWallRunAgain(), engine::Time::GetTime() + 1.0f, 1e-5f);
    EXPECT_FALSE(w.motor->IsStateEnabled("WallRun"));
}

// The camera's dot product is rounded to tenths, clamped at zero and used to blend from 0.2 to the
// maximum. A half rounds to the even number, so 0.25 gives 0.2 and an acceleration of 0.31, while
// 0.35 gives 0.4 and 0.42.
TEST(WallRunNumbers, AccelerationFollowsTheCameraAlongTheWall) {
    struct Row {
        float dot;
        float expected;
    };
    const float max = 0.75f;
    const Row rows[] = {
        {1.0f, max},                                   // looking along the run
        {0.0f, 0.2f},                                  // looking across it
        {0.25f, engine::Mathf::Lerp(0.2f, max, 0.2f)}, // round(2.5) is 2
        {0.35f, engine::Mathf::Lerp(0.2f, max, 0.4f)}, // round(3.5) is 4
        {-0.5f, 0.2f},                                 // clamped below
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(game::parkour::WallRunAcceleration(max, row.dot), row.expected, 1e-6f)
            << "camera dot " << row.dot;
    }
}

// The expected rolls grow with forward at 0.016 per unit up to a full 1: 50 gives 0.8, 62.5 gives
// 1, and 80 stays at 1. The sign follows the wall angle. An angle of 25 degrees or a negative
// forward gives no roll.
TEST(WallRunNumbers, RollLeansAwayFromTheWall) {
    struct Row {
        float wallAngle;
        float forward;
        float expected;
    };
    const Row rows[] = {
        {60.0f, 50.0f, 0.8f},   {60.0f, 62.5f, 1.0f}, {60.0f, 100.0f, 1.0f}, {-60.0f, 50.0f, -0.8f},
        {-60.0f, 80.0f, -1.0f}, {25.0f, 50.0f, 0.0f}, {-25.0f, 50.0f, 0.0f}, {60.0f, -10.0f, 0.0f},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(game::parkour::WallRunRoll(1.0f, row.wallAngle, row.forward), row.expected,
                    1e-5f)
            << "angle " << row.wallAngle << " forward " << row.forward;
    }
    // The first argument scales the result: half of 0.8 is 0.4.
    EXPECT_NEAR(game::parkour::WallRunRoll(0.5f, 60.0f, 50.0f), 0.4f, 1e-5f);
}

// A side wall on the right of a player in the air, running along +z.
class RunningWorld : public AirborneWorld {
protected:
    void SetUp() override {
        // Runs first, because it creates the world and lifts the wall run pause that would block
        // the start below.
        AirborneWorld::SetUp();
        // A real wall this time, since the steps look for it with a ray. With its centre at x = 1
        // and a width of 0.4, its near face is at x = 0.8.
        sideWall = w.Box("Side", {1.0f, 200.0f, 0.0f}, {0.4f, 10.0f, 40.0f});
        engine::RaycastHit hit = Hit({-1, 0, 0}, sideWall);
        // The height is taken from the player's current position, because the frames in the base
        // setup have already let it fall a little.
        hit.point = {0.8f, w.Position().y + 1.6f, 0.0f}; // at head height, on the wall's face
        probe().CheckWallRun(hit);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests below can
        // rely on an active run.
        ASSERT_TRUE(w.hub->WallRun.Active());
    }
    engine::BoxCollider* sideWall = nullptr;
};

TEST_F(RunningWorld, StepLowersGravityTurnsAlongTheWallAndIgnoresSideInput) {
    // Sideways and forward input together, to show that the step drops the first and keeps the
    // second.
    w.hub->InputMoveVector.Set({1.0f, 1.0f});
    probe().UpdateWallrun();
    EXPECT_NEAR(probe().m_WallAngle(), 90.0f, 1e-3f) << "a wall on the right is positive";
    EXPECT_FLOAT_EQ(w.motor->GetGravityModifier(), w.parkour->WallRunGravity);
    // A single step adds a single frame's time to the run's timer.
    EXPECT_NEAR(probe().m_WallRunTimer(), engine::Time::GetDeltaTime(), 1e-6f);
    EXPECT_EQ(w.hub->InputMoveVector.Get().x, 0.0f);
    EXPECT_EQ(w.hub->InputMoveVector.Get().y, 1.0f);
    ExpectNear(w.player->GetTransform()->Forward(), probe().m_WallRunLookDirection(),
               "body turned along the wall");
    EXPECT_EQ(w.parkour->WallRunObject(), sideWall->GetTransform()) << "tracking ray";
}

TEST_F(RunningWorld, FootstepsOnTheWallPlayItsSurfaceSound) {
    auto* renderer = sideWall->GetGameObject()->AddComponent<engine::MeshRenderer>();
    renderer->material.mainTexture = "metal";
    auto* footsteps = w.player->GetComponent<framework::FootstepSystem>();
    ASSERT_NE(footsteps, nullptr);
    engine::AudioClip::Register("test_metal_step", 0.1f);
    // Each entry has a name, the texture names that belong to it and the clip to play. "metal" is
    // listed in the second entry, so that clip is expected.
    footsteps->SurfaceTypes = {{"Concrete", {"concrete"}, "test_concrete_step"},
                               {"Metal", {"metal", "steel"}, "test_metal_step"}};
    probe().UpdateWallrun(); // the tracking ray finds the wall
    EXPECT_EQ(w.hub->WallTexture.Get(), "metal");
    auto* source = w.player->GetComponent<engine::AudioSource>();
    // Counted from here, so sounds played while the world was being set up do not matter.
    const int before = source->OneShotCount();
    // Raises the camera's step signal by hand, so no walking distance has to be covered.
    w.camera->BobStepCallback.Invoke();
    EXPECT_EQ(source->OneShotCount(), before + 1);
    EXPECT_EQ(source->LastOneShot(), "test_metal_step");
    w.hub->WallRun.Stop();
    w.camera->BobStepCallback.Invoke();
    EXPECT_EQ(source->OneShotCount(), before + 1) << "only while wall running";
}

TEST_F(RunningWorld, AutoYawLinesTheViewUpOncePerRun) {
    w.parkour->WallRunAutoRotateYaw = true;
    auto& sequences = engine::SequenceScheduler::Instance();
    // Taken as a baseline, so the checks hold even if other sequences are running.
    const size_t idle = sequences.RunningCount();
    // Another face of wall during the run starts the line-up, once per run.
    engine::RaycastHit hit = Hit({-0.98f, 0.0f, -0.2f}, sideWall);
    hit.point = {0.8f, w.Position().y + 1.6f, 0.0f};
    probe().CheckWallRun(hit);
    EXPECT_EQ(sequences.RunningCount(), idle + 1);
    // Read after the second contact, so it belongs to the new normal, and before any frames can
    // change it.
    const Vector3 look = probe().m_WallRunLookDirection();
    w.Seconds(0.3f);
    EXPECT_EQ(sequences.RunningCount(), idle) << "0.2 s line-up is over";
    const float expectedYaw = engine::Quaternion::LookRotation(look, Vector3::Up()).EulerAngles().y;
    // DeltaAngle takes the short way round, so yaws of 359.9 and 0.1 degrees count as 0.2 apart.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(w.hub->Rotation.Get().y, expectedYaw), 0.0f, 0.5f);
    // A third normal, so this contact is a new face again; the line-up is held back because the
    // run has already had one.
    hit.normal = {-0.98f, 0.0f, 0.2f};
    probe().CheckWallRun(hit);
    EXPECT_EQ(sequences.RunningCount(), idle) << "no second line-up in the same run";
}

TEST_F(RunningWorld, TimeUpStopsWithTheDismountPush) {
    // Puts the timer at its limit, so the next step ends the run without waiting for it.
    probe().m_WallRunTimer() = w.parkour->WallRunDuration;
    // Subtracted below, so that forces already acting on the motor do not count as part of the
    // push.
    const Vector3 before = w.motor->GetExternalForce();
    probe().UpdateWallrun();
    EXPECT_FALSE(w.hub->WallRun.Active());
    ExpectNear(w.motor->GetExternalForce() - before,
               probe().m_WallRunDismountDirection() * w.parkour->WallRunDismountForce,
               "dismount push");
}

TEST_F(RunningWorld, InfiniteRunEndsOnlyWhenTheWallIsGone) {
    w.parkour->WallRunInfinite = true;
    // Time has long been running, but with the infinite setting the first step must leave the run
    // alone. The second step differs only in that the wall has been removed.
    probe().m_WallRunTimer() = 100.0f;
    probe().UpdateWallrun();
    EXPECT_TRUE(w.hub->WallRun.Active());
    sideWall->GetGameObject()->SetActive(false);
    const Vector3 before = w.motor->GetExternalForce();
    probe().UpdateWallrun();
    EXPECT_FALSE(w.hub->WallRun.Active());
    // The dot product with -x keeps just the part of the push that points away from the wall.
    EXPECT_GT(Vector3::Dot(w.motor->GetExternalForce() - before, {-1, 0, 0}), 0.09f)
        << "pushed off to the left, away from the wall";
}

TEST_F(RunningWorld, LandingStopsTheRunAndSetsThePauseAgain) {
    // The landing sets the next allowed time to now, then stopping the active run moves it a
    // second ahead. In the other order, the player could run again at once.
    probe().Land();
    EXPECT_FALSE(w.hub->WallRun.Active());
    EXPECT_NEAR(probe().m_CanWallRunAgain(), engine::Time::GetTime() + 1.0f, 1e-5f)
        << "the stop handler runs after the landing reset";
    ExpectNear(probe().m_WallRunHitNormal(), {}, "the wall is forgotten");
}

TEST_F(AirborneWorld, LandingWithoutRunAllowsARunAtOnce) {
    // Far in the future, so that the current time found below must come from the landing. With no
    // run active, no stop handler adds a pause.
    probe().m_CanWallRunAgain() = 1e6f;
    probe().m_currentDoubleJump() = 0;
    // These flags and the locked input are posed without a real hang, to show that landing clears
    // them whatever state the player was in.
    probe().m_IsWallHanging() = true;
    probe().m_IsHanging() = true;
    w.hub->InputAllowGameplay.Set(false);
    probe().Land();
    EXPECT_EQ(probe().m_CanWallRunAgain(), engine::Time::GetTime());
    EXPECT_EQ(probe().m_currentDoubleJump(), 1);
    EXPECT_TRUE(probe().m_DoubleJumpAble());
    EXPECT_FALSE(probe().m_IsWallHanging());
    EXPECT_FALSE(probe().m_IsHanging());
    EXPECT_TRUE(w.hub->InputAllowGameplay.Get());
}

TEST(WallRunStart, FirstSecondHasNoWallRunAndTopSpeedIsTheWallRunPreset) {
    // Uses a bare world, because AirborneWorld lifts the starting pause that is checked here.
    ParkourWorld w;
    w.Spawn({0.0f, 200.0f, 0.0f});
    w.Frames(1);
    ParkourProbe p = w.Probe();
    EXPECT_FLOAT_EQ(p.m_WallRunMaxSpeed(), 0.75f) << "parkour/MotorWallRun acceleration";
    EXPECT_FLOAT_EQ(w.motor->GetMotorAcceleration(), 0.3f) << "back to Default after the start";
    EXPECT_FALSE(w.hub->WallRun.Active());
    // The pause was set during the start, so a little less than its full second may be left; 0.9
    // allows for that.
    EXPECT_GT(p.m_CanWallRunAgain(), engine::Time::GetTime() + 0.9f);
    EXPECT_EQ(p.m_CurrentDash(), w.parkour->DashCount);
}

} // namespace
} // namespace parkour_test
