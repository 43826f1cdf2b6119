// Ledge grab: the probe's findings and refusals, vault versus hang, the
// line-up into the hang, hanging, letting go and the climb.
#include "ParkourFixture.h"
#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Transform.h"
#include "support/CaseName.h"

#include <functional>
#include <string>

namespace parkour_test {
namespace {

using game::ParkourProbe;

// Takes the ledge grab apart stage by stage against one wall built for each test: probing,
// starting, lining up, hanging, climbing or letting go, and the first-person arms. LedgeWorld and
// ArmWorld place the wall and hold the player in front of it. UpdateLedgeGrab must run before
// LedgeGrab starts, because it stores the ledge point, hang point and directions that the later
// stages use. From there the tests step frames and read the controller's flags and the hub.
// Heights are counted from kRootY, the player's root.
constexpr float kRootY = 200.0f;

// A player in the air at (0, 200, 0) facing +z, with a wall whose face is at
// z = 1 and whose top is `top` above the player's root.
struct LedgeWorld {
    explicit LedgeWorld(float top, const std::string& tag = "Untagged") {
        // The wall reaches 10 below the player, so only its top edge matters. For a top of 3 it
        // spans heights 190 to 203 with its centre at 196.5, and z 1 to 2.
        const float bottom = kRootY - 10.0f;
        const float height = kRootY + top - bottom;
        wall = w.Box("Ledge", {0.0f, bottom + height / 2.0f, 1.5f}, {4.0f, height, 1.0f}, tag);
        w.Spawn({0.0f, kRootY, 0.0f});
        // The one frame lets the spawned player run its first update; Hold then undoes whatever
        // movement that caused.
        w.Frames(1);
        Hold();
    }
    // Keeps the player where it is (the tests probe one spot).
    void Hold() {
        w.hub->Position.Set({0.0f, kRootY, 0.0f});
        // Moving the player back is not enough: the motor would carry on with the speed it had
        // gathered.
        w.motor->Stop();
    }
    ParkourProbe probe() { return w.Probe(); }

    ParkourWorld w;
    engine::BoxCollider* wall = nullptr;
};

struct ProbeCase {
    const char* name;
    float top;
    // Changes the finished world just before the probe runs; may be empty.
    std::function<void(LedgeWorld&)> setup;
    // The flag's value before the probe. It separates a probe that clears the flag from one that
    // leaves it alone, which would look the same starting from false.
    bool grabableBefore;
    bool grabableAfter;
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

// The probe has three outcomes: a find sets the flag, a miss clears it, and some cases leave it as
// it was. A top at 1 turns true into false, for example, while a top at 5 keeps both true and
// false.
const ProbeCase kProbeCases[] = {
    {"ReachableLedge", 3.0f, nullptr, false, true},
    {"TopBelowHeadMissesAndClears", 1.0f, nullptr, true, false},
    {"TopAboveTheProbeKeepsTheFlag", 5.0f, nullptr, true, true},
    {"TopAboveTheProbeFindsNothingNew", 5.0f, nullptr, false, false},
    {"TooHighToClimbClears", 3.0f, [](LedgeWorld& l) { l.w.parkour->MinDistanceToClimb = 3.1f; },
     true, false},
    {"RangeZeroDisablesTheProbe", 3.0f, [](LedgeWorld& l) { l.w.parkour->LedgeGrabRange = 0.0f; },
     false, false},
    {"RangeZeroKeepsTheFlag", 1.0f, [](LedgeWorld& l) { l.w.parkour->LedgeGrabRange = 0.0f; }, true,
     true},
    {"CeilingOverheadSuspends", 1.0f,
     [](LedgeWorld& l) {
         // The underside is 3.1 above the root and the box ends at z 0.5, so it covers the player
         // but not the wall. A top at 1 would normally clear the flag; that it stays shows the
         // probe was suspended.
         l.w.Box("Ceiling", {0.0f, kRootY + 3.2f, -1.0f}, {3.0f, 0.2f, 3.0f});
     },
     true, true},
    {"OtherObjectOnTopKeepsTheFlag", 3.0f,
     [](LedgeWorld& l) {
         // Rests exactly on the wall, from 3.0 to 3.2, so the surface on top belongs to a
         // different object from the face in front.
         l.w.Box("Slab", {0.0f, kRootY + 3.1f, 1.5f}, {4.0f, 0.2f, 1.0f});
     },
     false, false},
    {"WallRunTagIgnoredWithTagSet", 3.0f,
     [](LedgeWorld& l) {
         // The wall's tag is not the ignore tag. Once any ignore tag is set, a "WallRun" wall is
         // refused as well; the next row shows that without one it can be grabbed.
         l.wall->GetGameObject()->SetTag("WallRun");
         l.w.parkour->IgnoreLedgeGrabTag = "NoGrab";
     },
     false, false},
    {"WallRunTagGrabbableWithoutTag", 3.0f,
     [](LedgeWorld& l) { l.wall->GetGameObject()->SetTag("WallRun"); }, false, true},
    {"IgnoredTag", 3.0f,
     [](LedgeWorld& l) {
         l.wall->GetGameObject()->SetTag("NoGrab");
         l.w.parkour->IgnoreLedgeGrabTag = "NoGrab";
     },
     false, false},
};

class LedgeProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(LedgeProbe, FindsOrRefuses) {
    const ProbeCase& c = GetParam();
    LedgeWorld ledge(c.top);
    // Calling an empty std::function throws, so rows without a setup are skipped here.
    if (c.setup) {
        c.setup(ledge);
    }
    ParkourProbe p = ledge.probe();
    p.m_LedgeGrabable() = c.grabableBefore;
    p.UpdateLedgeGrab();
    EXPECT_EQ(p.m_LedgeGrabable(), c.grabableAfter);
}

INSTANTIATE_TEST_SUITE_P(Parkour, LedgeProbe, ::testing::ValuesIn(kProbeCases),
                         testing_support::CaseName<ProbeCase>);

TEST(LedgeProbeFindings, HangPointIsBelowTheTopAndOffTheWall) {
    LedgeWorld ledge(3.0f);
    ParkourProbe p = ledge.probe();
    p.UpdateLedgeGrab();
    ASSERT_TRUE(p.m_LedgeGrabable());
    // Ray hits land within a few thousandths of the surface.
    const float topY = p.m_ClimbObjectPosition().y;
    // The stored point lies 0.1 above the real top: 203.1 for a top at 203. The later heights are
    // derived from this point.
    EXPECT_NEAR(topY, kRootY + 3.0f + 0.1f, 0.005f);
    EXPECT_NEAR(ledge.w.parkour->DistancePlayerToTop, topY - kRootY, 1e-4f);
    EXPECT_NEAR(p.m_ClimbObjectPosition().z, 1.0f, 0.005f);
    // In first person the player hangs 2.2 below the stored point, at 200.9; in third person only
    // 1.8 below it, at 201.3.
    EXPECT_NEAR(p.m_HangPosition().y, topY - 2.2f, 1e-4f) << "first person";
    EXPECT_NEAR(ledge.w.parkour->WallNormal().z, -1.0f, 1e-4f);
    // The wall's normal points back at the player, along -z, and the hang direction is its
    // opposite.
    EXPECT_NEAR(p.m_HangRotation().z, 1.0f, 1e-4f) << "into the wall";
    EXPECT_FALSE(p.shouldCrouch());

    ledge.w.hub->IsFirstPerson.Set(false);
    // The hang point is worked out by the probe, so a change of view takes effect only when the
    // probe runs again.
    p.UpdateLedgeGrab();
    EXPECT_NEAR(p.m_HangPosition().y, topY - 1.8f, 1e-4f) << "third person";
}

TEST(LedgeProbeFindings, LowCeilingOverTheTopMeansCrouch) {
    LedgeWorld ledge(3.0f);
    // The underside is at 4.2, which leaves 1.2 of room over the top. The roof starts at z 1.1,
    // behind the wall's face, so it does not hang over the player.
    ledge.w.Box("Roof", {0.0f, kRootY + 4.3f, 3.0f}, {4.0f, 0.2f, 3.8f});
    ParkourProbe p = ledge.probe();
    p.UpdateLedgeGrab();
    ASSERT_TRUE(p.m_LedgeGrabable());
    EXPECT_TRUE(p.shouldCrouch());
}

TEST(LedgeProbeFindings, WallNormalIsTheLedgeWallNotTheWallRunWall) {
    LedgeWorld ledge(3.0f);
    ParkourProbe p = ledge.probe();
    // Stands for an earlier wall run along another wall. WallNormal has to give the ledge's normal
    // and not this one.
    p.m_WallRunHitNormal() = {1, 0, 0};
    p.UpdateLedgeGrab();
    EXPECT_NEAR(ledge.w.parkour->WallNormal().z, -1.0f, 1e-4f);
    EXPECT_NEAR(ledge.w.parkour->WallNormal().x, 0.0f, 1e-4f);
}

// The grab's start chooses between climbing at once and lining up.
struct GrabCase {
    const char* name;
    float distanceToTop;
    bool hangs;
};

void PrintTo(const GrabCase& c, std::ostream* os) {
    *os << c.name;
}

// A top up to and including 1.0 above the player is vaulted; 1.01 already leads to a hang.
const GrabCase kGrabCases[] = {
    {"VaultLowTop", 0.9f, false},
    {"VaultAtMinDistance", 1.0f, false},
    {"HangAboveVault", 1.01f, true},
    {"HangHighTop", 5.1f, true},
};

class GrabStart : public ::testing::TestWithParam<GrabCase> {};

TEST_P(GrabStart, VaultsOrLinesUp) {
    const GrabCase& c = GetParam();
    LedgeWorld ledge(3.0f);
    ParkourProbe p = ledge.probe();
    p.UpdateLedgeGrab();
    // Overwrites the distance of about 3.1 that the probe has just found. The ledge itself stays
    // the same, so the distance alone decides the outcome.
    ledge.w.parkour->DistancePlayerToTop = c.distanceToTop;
    // Declared before the registration, because the callback holds a reference to it and locals
    // are destroyed in reverse order.
    int climbs = 0;
    framework::HubGroup listen = ledge.w.hub->Register();
    listen.OnMessage(ledge.w.hub->ClimbingLedge, [&climbs] { ++climbs; });
    ASSERT_TRUE(ledge.w.hub->LedgeGrab.TryStart());
    EXPECT_TRUE(p.m_IsLedgeGrabbing());
    EXPECT_FALSE(ledge.w.hub->InputAllowGameplay.Get());
    EXPECT_EQ(p.m_IsHanging(), c.hangs);
    EXPECT_EQ(p.isLiningUp(), c.hangs);
    // A vault sends the climb message right at the start. A hang sends none until the player
    // decides to climb.
    EXPECT_EQ(climbs, c.hangs ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Parkour, GrabStart, ::testing::ValuesIn(kGrabCases),
                         testing_support::CaseName<GrabCase>);

// A reachable ledge 3 above the player, grabbed and lined up into the hang.
class Hanging : public ::testing::Test {
protected:
    void SetUp() override {
        ParkourProbe p = ledge.probe();
        p.UpdateLedgeGrab();
        ASSERT_TRUE(ledge.w.hub->LedgeGrab.TryStart());
        ledge.w.Seconds(0.5f); // the line-up takes 0.4 s
        ASSERT_FALSE(p.isLiningUp());
        ASSERT_TRUE(p.m_IsHanging());
    }
    LedgeWorld ledge{3.0f};
};

TEST_F(Hanging, LineUpEndsAtTheHangPointFacingTheWall) {
    ParkourProbe p = ledge.probe();
    const Vector3 position = ledge.w.Position();
    // At the hang height, or one sink step below it when the capsule's move
    // left it a hair above.
    EXPECT_LE(position.y, p.m_HangPosition().y + 1e-3f);
    EXPECT_GE(position.y, p.m_HangPosition().y - ledge.w.parkour->PullUpSpeed - 1e-3f);
    // The line-up aims 0.4 off the wall; the capsule (radius 0.5) stops at its
    // skin from the wall.
    EXPECT_NEAR(position.z, 0.5f, 0.03f);
    EXPECT_NEAR(p.m_HangPosition().y, kRootY + 3.1f - 2.2f, 0.005f) << "2.1 below the top";
    EXPECT_NEAR(ledge.w.player->GetTransform()->Forward().z, 1.0f, 1e-3f);
    EXPECT_EQ(ledge.w.motor->GetGravityModifier(), 0.0f);
    EXPECT_TRUE(ledge.w.hub->LedgeGrab.Active());
}

TEST_F(Hanging, SinksBackToTheHangHeight) {
    ParkourProbe p = ledge.probe();
    const Vector3 start = ledge.w.Position();
    // Lifts the player above the hang point. The hang does not snap back but sinks by PullUpSpeed
    // per physics step, so it may also end up to one step too low.
    ledge.w.hub->Position.Set(start + Vector3{0.0f, 0.3f, 0.0f});
    ledge.w.Frames(2); // one or two physics steps
    const float y = ledge.w.Position().y;
    EXPECT_LT(y, start.y + 0.3f - 0.07f);
    ledge.w.Seconds(0.5f);
    EXPECT_LE(ledge.w.Position().y, p.m_HangPosition().y + 1e-3f);
    EXPECT_GE(ledge.w.Position().y, p.m_HangPosition().y - ledge.w.parkour->PullUpSpeed - 1e-3f);
}

TEST_F(Hanging, BackwardInputLetsGo) {
    ParkourProbe p = ledge.probe();
    ledge.w.keys.Axis("Vertical", -1.0f);
    ASSERT_TRUE(ledge.w.RunUntil([&] { return !ledge.w.hub->LedgeGrab.Active(); }, 0.2f));
    EXPECT_FALSE(p.m_IsLedgeGrabbing());
    EXPECT_FALSE(p.m_IsHanging());
    EXPECT_TRUE(ledge.w.hub->InputAllowGameplay.Get());
    // The wall is in +z, so a negative z force pushes the player back off it.
    EXPECT_LT(ledge.w.motor->GetExternalForce().z, 0.0f) << "a small push away from the wall";
}

TEST_F(Hanging, ForwardInputClimbsOntoTheTop) {
    ParkourProbe p = ledge.probe();
    int climbs = 0;
    framework::HubGroup listen = ledge.w.hub->Register();
    listen.OnMessage(ledge.w.hub->ClimbingLedge, [&climbs] { ++climbs; });
    ledge.w.keys.Axis("Vertical", 1.0f);
    ledge.w.Frames(3);
    // The message comes with the start of the climb, while the grab itself is still going on; the
    // second check of the count shows that it is not repeated on the way up.
    EXPECT_EQ(climbs, 1);
    EXPECT_FALSE(p.m_IsHanging()) << "climbing";
    ASSERT_TRUE(ledge.w.RunUntil([&] { return !p.m_IsLedgeGrabbing(); }, 1.0f));
    EXPECT_FALSE(ledge.w.hub->LedgeGrab.Active());
    EXPECT_GT(ledge.w.Position().y, kRootY + 3.0f) << "on the top";
    EXPECT_TRUE(ledge.w.hub->InputAllowGameplay.Get());
    EXPECT_EQ(climbs, 1);
}

TEST_F(Hanging, LandingEndsTheGrab) {
    ParkourProbe p = ledge.probe();
    // Calls the landing handler directly, as the player is still in the air and no real landing
    // takes place.
    p.Land();
    EXPECT_FALSE(ledge.w.hub->LedgeGrab.Active());
    EXPECT_FALSE(p.m_IsHanging());
    EXPECT_FALSE(p.m_IsLedgeGrabbing());
}

// The first-person arms: a player facing `yaw` in the air, a wall 1 ahead
// whose top is 3 above the root, grabbed and lining up.
struct ArmWorld {
    explicit ArmWorld(float yaw, const std::string& controllerFields = "{}") {
        // The direction the player faces: +z for yaw 0 and +x for yaw 90.
        const Vector3 ahead = engine::Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3::Forward();
        const float bottom = kRootY - 10.0f;
        const float height = kRootY + 3.0f - bottom;
        // Keeps the wall 1 thick along the view and 4 wide across it. Yaw 0 gives {4, 13, 1} and
        // yaw 90 gives {1, 13, 4}; with the centre 1.5 ahead, the face is 1 away in both cases.
        const Vector3 size =
            std::fabs(ahead.x) > 0.5f ? Vector3{1.0f, height, 4.0f} : Vector3{4.0f, height, 1.0f};
        w.Box("Ledge", ahead * 1.5f + Vector3{0.0f, bottom + height / 2.0f, 0.0f}, size);
        w.SpawnWith({0.0f, kRootY, 0.0f}, yaw, controllerFields);
        w.Frames(1);
        w.hub->Position.Set({0.0f, kRootY, 0.0f});
        w.motor->Stop();
    }
    // Probes first and then starts the grab, since the start uses the stored ledge. Returns with
    // the line-up just begun.
    void Grab() {
        ParkourProbe p = w.Probe();
        p.UpdateLedgeGrab();
        ASSERT_TRUE(p.m_LedgeGrabable());
        ASSERT_TRUE(w.hub->LedgeGrab.TryStart());
    }
    engine::GameObject* Arm() const { return w.parkour->ParkourArm(); }
    // No arms at all count as not shown, so the tests with a missing template can ask the same
    // question.
    bool ArmShown() const { return Arm() != nullptr && Arm()->ActiveInHierarchy(); }

    ParkourWorld w;
};

struct ArmCase {
    const char* name;
    float yaw;
};

void PrintTo(const ArmCase& c, std::ostream* os) {
    *os << c.name;
}

class LedgeArms : public ::testing::TestWithParam<ArmCase> {};

// Shown a tenth of a second into the line-up, below the ledge point and
// pulled back out of the wall towards the player by the template's offset,
// facing into the wall, playing its clip; hidden again when the climb ends.
TEST_P(LedgeArms, ShowATenthIntoTheLineUpInFrontOfTheWallAndHideAfterTheClimb) {
    ArmWorld world(GetParam().yaw);
    ASSERT_NE(world.Arm(), nullptr) << "the player template names its arms";
    EXPECT_FALSE(world.ArmShown()) << "hidden at creation";
    world.Grab();
    world.w.Frames(5); // 0.083 s
    EXPECT_FALSE(world.ArmShown());
    world.w.Frames(2); // 0.117 s
    ASSERT_TRUE(world.ArmShown());

    ParkourProbe p = world.w.Probe();
    const Vector3 ledge = p.m_ClimbObjectPosition();
    const Vector3 into = p.m_HangRotation();
    const Vector3 offset = world.w.parkour->ParkourArmPos;
    ASSERT_LT(offset.z, 0.0f) << "the shipped arms sit back from the wall";
    const engine::Transform* arm = world.Arm()->GetTransform();
    // Measured from the ledge point along the direction into the wall, so the same check works for
    // both yaws. A negative result lies on the player's side.
    const Vector3 d = arm->GetPosition() - ledge;
    EXPECT_NEAR(Vector3::Dot(d, into), offset.z, 1e-3f) << "out of the wall, on the player's side";
    EXPECT_NEAR(d.y, offset.y, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(arm->Forward(), into), 1.0f, 1e-3f);
    const auto* clip = world.Arm()->GetComponentInChildren<engine::Animation>(true);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsPlaying(world.w.parkour->ParkourArmClimbAnim));

    // Together with the 7 frames before, this makes about 0.52 s, past the 0.4 s of the line-up.
    world.w.Seconds(0.4f); // hanging
    EXPECT_TRUE(world.ArmShown());
    world.w.keys.Axis("Vertical", 1.0f);
    ASSERT_TRUE(world.w.RunUntil([&] { return !p.m_IsLedgeGrabbing(); }, 1.0f));
    EXPECT_FALSE(world.ArmShown());
}

INSTANTIATE_TEST_SUITE_P(Parkour, LedgeArms,
                         ::testing::Values(ArmCase{"FacingStart", 0.0f},
                                           ArmCase{"FacingSideways", 90.0f}),
                         testing_support::CaseName<ArmCase>);

// The hang raises the first-person view so the edge is in it, the hands
// end curled over that edge (knuckles on the top line, just off the wall),
// and the climb brings the view level again. Third person keeps it level.
TEST(LedgeArmsGrip, HandsOnTheEdgeInARaisedView) {
    ArmWorld world(0.0f);
    world.Grab();
    world.w.Seconds(0.6f); // lined up, the clip played out
    ASSERT_TRUE(world.ArmShown());
    // DeltaAngle brings the pitch into the range around zero, so an angle stored as 330 reads as
    // -30. Negative means looking up.
    const float pitch = engine::Mathf::DeltaAngle(0.0f, world.w.hub->Rotation.Get().x);
    EXPECT_LT(pitch, -20.0f) << "looking up at the edge";
    EXPECT_GT(pitch, -40.0f);

    ParkourProbe p = world.w.Probe();
    const Vector3 ledge = p.m_ClimbObjectPosition();
    const Vector3 into = p.m_HangRotation();
    // The real top of the wall, not the stored ledge point, which lies 0.1 higher.
    const float top = kRootY + 3.0f;
    for (const char* side : {"L", "R"}) {
        // Builds the path down one arm, for example Runner/UpperArmL/LowerArmL/HandL/FingersL. The
        // names belong to the arms template, so renaming a bone there breaks this lookup.
        const std::string path = std::string("Runner/UpperArm") + side + "/LowerArm" + side +
                                 "/Hand" + side + "/Fingers" + side;
        const engine::Transform* knuckles = world.Arm()->GetTransform()->Find(path);
        ASSERT_NE(knuckles, nullptr) << path;
        const Vector3 k = knuckles->GetPosition();
        EXPECT_NEAR(k.y, top, 0.04f) << side << ": on the top line";
        // Signed distance from the wall's face: below zero is outside the wall, and no more than
        // 0.06 away still counts as touching the edge.
        const float off = Vector3::Dot(k - ledge, into);
        EXPECT_LT(off, 0.0f) << side << ": not inside the wall";
        EXPECT_GT(off, -0.06f) << side << ": at the lip";
    }

    world.w.keys.Axis("Vertical", 1.0f);
    ASSERT_TRUE(world.w.RunUntil([&] { return !p.m_IsLedgeGrabbing(); }, 1.0f));
    EXPECT_NEAR(world.w.hub->Rotation.Get().x, 0.0f, 1e-3f) << "level after the climb";
}

TEST(LedgeArmsGrip, ThirdPersonViewStaysLevel) {
    ArmWorld world(0.0f);
    // Set before the grab, because the probe and the start of the line-up depend on the view.
    world.w.hub->IsFirstPerson.Set(false);
    world.Grab();
    world.w.Seconds(0.6f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, world.w.hub->Rotation.Get().x), 0.0f, 0.5f);
}

TEST(LedgeArmsHide, WhenLettingGo) {
    ArmWorld world(0.0f);
    world.Grab();
    world.w.Seconds(0.5f);
    ASSERT_TRUE(world.ArmShown());
    world.w.keys.Axis("Vertical", -1.0f);
    ASSERT_TRUE(world.w.RunUntil([&] { return !world.w.hub->LedgeGrab.Active(); }, 0.2f));
    EXPECT_FALSE(world.ArmShown());
}

TEST(LedgeArmsSkip, InThirdPerson) {
    ArmWorld world(0.0f);
    world.w.hub->IsFirstPerson.Set(false);
    world.Grab();
    world.w.Seconds(0.5f);
    // Makes sure the hang really happened, so the hidden arms are not just the result of a grab
    // that failed.
    EXPECT_TRUE(world.w.Probe().m_IsHanging());
    EXPECT_FALSE(world.ArmShown()) << "the body climbs with its own arms";
}

// A template that does not exist, or no clip: no arms, the hang goes on.
TEST(LedgeArmsSkip, MissingTemplateOrClip) {
    // Created before the worlds, so that it catches messages logged while the player is being
    // spawned.
    engine::LogCapture log;
    for (const char* fields :
         {R"({"ParkourArmPrefab": "no-such-arms"})", R"({"ParkourArmClimbAnim": ""})"}) {
        // Each row gets its own world, as the fields are handed over when the player is created.
        ArmWorld world(0.0f, fields);
        world.Grab();
        world.w.Seconds(0.5f);
        EXPECT_TRUE(world.w.Probe().m_IsHanging()) << fields;
        EXPECT_FALSE(world.ArmShown()) << fields;
    }
    // Asks for at least one message naming the template, so logging it more than once does not
    // fail the test.
    EXPECT_GE(log.Count("no-such-arms"), 1u);
}

} // namespace
} // namespace parkour_test
