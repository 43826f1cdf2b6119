// Wall jump, double jump and wall hang: the contact checks, the pushes and
// the weakening grip.
#include "ParkourFixture.h"
#include "support/CaseName.h"

namespace parkour_test {
namespace {

using game::ParkourProbe;

// Checks the wall jump, double jump and wall hang one rule at a time, without a course. The
// fixture puts the player high in the air, far from two small boxes that exist to lend their
// colliders and tags to made-up hit records. Tests set the controller's private state through the
// probe, then either call one of its methods directly or start and stop a move through the hub.
// The order matters: a wall contact blocks the double jump, and a move starts only if its flags
// and charges allow it.
class JumpWorld : public ::testing::Test {
protected:
    void SetUp() override {
        untagged = w.Box("Plain", {50.0f, 200.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        tagged = w.Box("Marked", {-50.0f, 200.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, "NoJump");
        w.Spawn({0.0f, 200.0f, 0.0f});
        w.Frames(3);
    }
    ParkourProbe probe() { return w.Probe(); }
    static engine::RaycastHit Hit(Vector3 normal, engine::Collider* collider) {
        // Fills in only the normal, the collider and its object; the other fields keep their
        // defaults. A null collider gives a null object instead of being dereferenced.
        engine::RaycastHit hit;
        hit.normal = normal;
        hit.collider = collider;
        hit.gameObject = collider != nullptr ? collider->GetGameObject() : nullptr;
        return hit;
    }

    ParkourWorld w;
    engine::BoxCollider* untagged = nullptr;
    engine::BoxCollider* tagged = nullptr;
};

// One row of the contact table. When empty is set, normal and taggedWall do not reach the
// controller, because the test passes a default hit record instead.
struct WallCheckCase {
    const char* name;
    Vector3 normal;
    bool taggedWall;       // the "NoJump" wall
    const char* ignoreTag; // IgnoreWallJumpTag and IgnoreWallHangTag
    bool empty;            // the empty hit record
    bool counts;           // gives a wall jump and a wall hang
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name
// instead of its raw bytes.
void PrintTo(const WallCheckCase& c, std::ostream* os) {
    *os << c.name;
}

// The limit on the normal's y is exclusive on both sides: 0.099 counts as a wall, while 0.1 and
// -0.1 do not. A tag is ignored only if it matches the wall's own, and "Untagged" never works as
// an ignore tag.
const WallCheckCase kWallChecks[] = {
    {"VerticalWall", {1, 0, 0}, false, "", false, true},
    {"NormalYJustBelowLimit", {0.995f, 0.099f, 0}, false, "", false, true},
    {"NormalYExactlyPointOne", {0.995f, 0.1f, 0}, false, "", false, false},
    {"NormalYExactlyMinusPointOne", {0.995f, -0.1f, 0}, false, "", false, false},
    {"IgnoredTag", {1, 0, 0}, true, "NoJump", false, false},
    {"OtherTagNotIgnored", {1, 0, 0}, false, "NoJump", false, true},
    {"UntaggedIsNeverIgnored", {1, 0, 0}, false, "Untagged", false, true},
    // Out of reach of the contact ray: a zero normal still passes the test.
    {"EmptyRecord", {0, 0, 0}, false, "", true, true},
    {"EmptyRecordWithIgnoreTag", {0, 0, 0}, false, "NoJump", true, true},
};

class WallChecks : public JumpWorld, public ::testing::WithParamInterface<WallCheckCase> {};

TEST_P(WallChecks, WallJumpAndWallHangFollowTheNormalAndTags) {
    const WallCheckCase& c = GetParam();
    // Both ignore tags get the same value, so one expected result per row serves the wall jump and
    // the wall hang.
    w.parkour->IgnoreWallJumpTag = c.ignoreTag;
    w.parkour->IgnoreWallHangTag = c.ignoreTag;
    ParkourProbe p = probe();
    p.m_DoubleJumpAble() = true;
    // Differs from every normal in the table. The hang check reacts only to a changed normal, so
    // an equal one stored here would hide the result.
    p.m_WallHangHitNormal() = {0, 0, 1}; // an earlier wall
    const engine::RaycastHit hit =
        c.empty ? engine::RaycastHit{} : Hit(c.normal, c.taggedWall ? tagged : untagged);
    p.CheckWallJump(hit);
    p.CheckWallHang(hit);
    EXPECT_EQ(p.m_WallJumpAble(), c.counts);
    EXPECT_EQ(p.m_CanWallHang(), c.counts);
    // A contact that counts takes the double jump away, and a refused one leaves it; that is why
    // the flag is set to true beforehand.
    EXPECT_EQ(p.m_DoubleJumpAble(), !c.counts);
    if (c.counts) {
        EXPECT_EQ(p.m_WallJumpHitNormal().x, c.normal.x);
        EXPECT_EQ(p.m_WallHangHitNormal().x, c.normal.x);
    }
}

INSTANTIATE_TEST_SUITE_P(Parkour, WallChecks, ::testing::ValuesIn(kWallChecks),
                         testing_support::CaseName<WallCheckCase>);

TEST_F(JumpWorld, EmptyRecordBlocksBothJumpsUntilTheWallFlagClears) {
    ParkourProbe p = probe();
    p.m_DoubleJumpAble() = true;
    // The empty record sets the wall flag although it has no direction to push in, so the wall
    // jump cannot start and the pending contact holds back the double jump.
    p.CheckWallJump(engine::RaycastHit{});
    EXPECT_FALSE(p.CanStart_WallJump()) << "zero normal";
    EXPECT_FALSE(p.CanStart_DoubleJump()) << "a wall contact is pending";
    // A second empty record changes nothing for the hang (equal normals).
    p.CheckWallHang(engine::RaycastHit{});
    // Cleared by hand to show that the second empty record does not set it again: its zero normal
    // equals the one just stored.
    p.m_CanWallHang() = false;
    p.CheckWallHang(engine::RaycastHit{});
    EXPECT_FALSE(p.m_CanWallHang());
}

TEST_F(JumpWorld, ContactOutOfRayReachGivesTheEmptyRecord) {
    ParkourProbe p = probe();
    p.m_WallHangHitNormal() = {0, 0, 1}; // a real wall was stored before
    engine::CapsuleContact contact;
    // A floor contact under the capsule: 1.6 below the head, beyond the range of 1.
    contact.point = w.Position();
    contact.normal = {0, 1, 0};
    contact.collider = untagged;
    contact.gameObject = untagged->GetGameObject();
    // The contact's own normal has a y of 1 and would be refused as a wall. It is the result of
    // the ray that gets judged, and a miss leaves an empty record, which passes.
    p.Contact(contact);
    EXPECT_TRUE(p.m_WallJumpAble());
    EXPECT_EQ(p.m_WallJumpHitNormal().SqrMagnitude(), 0.0f);
    EXPECT_TRUE(p.m_CanWallHang());
    EXPECT_EQ(p.m_WallHangHitNormal().SqrMagnitude(), 0.0f);
}

TEST_F(JumpWorld, WallJumpPushesOffAndReleaseEndsIt) {
    ParkourProbe p = probe();
    p.CheckWallJump(Hit({1, 0, 0}, untagged));
    // Both are emptied first, so the refill at the end of the wall jump can be seen.
    p.m_DoubleJumpAble() = false;
    p.m_currentDoubleJump() = 0;
    ASSERT_TRUE(w.hub->WallJump.TryStart());
    const Vector3 throttle = w.hub->MotorThrottle.Get();
    EXPECT_NEAR(throttle.x, w.parkour->WallJumpForce, 1e-5f) << "away from the wall";
    EXPECT_NEAR(throttle.y, w.parkour->WallJumpUpForce, 1e-5f);
    // The start replaces the earlier fall speed with a single gravity step, so a long fall does
    // not eat up the push.
    EXPECT_NEAR(w.motor->GetFallSpeed(), w.motor->GravityStep(), 1e-6f);
    EXPECT_FALSE(w.hub->MotorJumpDone.Get());
    EXPECT_FALSE(p.CanStart_Jump()) << "no base jump during a wall jump";
    EXPECT_FALSE(p.m_WallJumpAble());
    w.hub->WallJump.TryStop();
    EXPECT_TRUE(p.m_MotorWallJumpDone());
    EXPECT_TRUE(p.CanStart_Jump());
    EXPECT_TRUE(p.m_DoubleJumpAble());
    EXPECT_EQ(p.m_currentDoubleJump(), 1) << "refilled";
}

TEST_F(JumpWorld, DoubleJumpUsesOneChargePerFlight) {
    ParkourProbe p = probe();
    p.m_DoubleJumpAble() = true;
    // The sideways push follows the move input; forward gives the positive z force checked below.
    w.hub->InputMoveVector.Set({0.0f, 1.0f});
    ASSERT_TRUE(w.hub->DoubleJump.TryStart());
    EXPECT_NEAR(w.hub->MotorThrottle.Get().y, w.parkour->DoubleJumpForce, 1e-6f);
    EXPECT_GT(w.motor->GetExternalForce().z, 0.1f) << "pushed along the move input";
    EXPECT_FALSE(p.CanStart_Jump());
    w.hub->DoubleJump.TryStop();
    EXPECT_TRUE(p.m_DoubleJumpAble());
    EXPECT_EQ(p.m_currentDoubleJump(), 0);
    // The able flag is set again by now, so it is the empty charge count that refuses this start.
    EXPECT_FALSE(w.hub->DoubleJump.TryStart()) << "none left until a refill";
    p.Land();
    EXPECT_EQ(p.m_currentDoubleJump(), 1);
}

TEST_F(JumpWorld, WallHangGripWeakensAndUsedTimeCarriesOver) {
    ParkourProbe p = probe();
    p.m_CanWallHang() = true;
    ASSERT_TRUE(w.hub->WallHang.TryStart());
    EXPECT_TRUE(p.m_IsWallHanging());
    EXPECT_TRUE(p.m_WallJumpAble());
    EXPECT_FALSE(p.m_CanWallHang());
    const float step = engine::Time::GetDeltaTime(); // what one update adds here
    p.m_WallHangTimer() = 2.0f;
    w.hub->WallHang.TryStop(); // the player lets go after 2 s
    EXPECT_FALSE(p.m_IsWallHanging());
    EXPECT_FLOAT_EQ(p.m_WallHangTimer(), 2.0f) << "an early end keeps the used time";

    p.m_CanWallHang() = true;
    ASSERT_TRUE(w.hub->WallHang.TryStart());
    // The timer is set by hand instead of waiting. UpdateWallHang judges it before adding the
    // frame's time, so 2.24 still holds, and the grip gives way at 2.25, three quarters of the 3
    // s.
    p.m_WallHangTimer() = 2.24f;
    p.UpdateWallHang();
    EXPECT_FLOAT_EQ(w.motor->GetGravityModifier(), 0.0f) << "still holding at 2.24 s";
    p.m_WallHangTimer() = 2.25f;
    p.UpdateWallHang();
    EXPECT_FLOAT_EQ(w.motor->GetGravityModifier(), w.parkour->LosingGripGravity);
    // Half a step short of the end: the first update still sees less than 3 s and adds a step, and
    // the second sees 3 s plus half a step and ends the hang.
    p.m_WallHangTimer() = 3.0f - step / 2.0f;
    p.UpdateWallHang();
    EXPECT_TRUE(w.hub->WallHang.Active());
    p.UpdateWallHang();
    EXPECT_FALSE(w.hub->WallHang.Active()) << "the full duration ends the hang";
    EXPECT_EQ(p.m_WallHangTimer(), 0.0f) << "and resets the timer";
}

} // namespace
} // namespace parkour_test
