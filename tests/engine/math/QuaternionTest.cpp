/*
 * Checks rotations mainly by what they do to vectors, so that q and -q, which turn a vector alike,
 * count as equal. Tables of expected values come from the Python formulas quoted beside them, and
 * loops walk them with a trace of the row. The first tests fix the turning direction and the z, x,
 * y order of Euler angles; later ones build their inputs with Euler and AngleAxis, so a fault
 * there shows up in many tests at once. Edge cases include straight up and down, zero vectors and
 * opposite directions.
 */
#include "MathTestHelpers.h"

#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace engine {
namespace {

using testing_math::Near;
using testing_math::NearDegrees;
using testing_math::SameRotation;

static_assert(std::is_trivially_copyable_v<Quaternion> && std::is_aggregate_v<Quaternion>);

// The Python reference below builds rotations from plain matrices (the usual
// component formulas; the frame's handedness is only how the axes are read):
//   def rx(d): c, s = cos(radians(d)), sin(radians(d)); return [[1,0,0],[0,c,-s],[0,s,c]]
//   def ry(d): c, s = cos(radians(d)), sin(radians(d)); return [[c,0,s],[0,1,0],[-s,0,c]]
//   def rz(d): c, s = cos(radians(d)), sin(radians(d)); return [[c,-s,0],[s,c,0],[0,0,1]]
//   def euler(x, y, z): return mat(ry(y), mat(rx(x), rz(z)))   # z first, then x, then y

TEST(QuaternionHandedness, PositiveTurnsGoClockwiseSeenFromTheAxisTip) {
    EXPECT_TRUE(
        Near(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::Euler(-90, 0, 0) * Vector3::Forward(), Vector3::Up()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up()));
    // a * b applies b first.
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(-90, 0, 0);
    // Pitch leaves right alone, as right is its axis; the yaw then carries right to back.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Right(), Vector3::Back()));
    // In the other order the yaw first carries right to back, and the pitch, which lifts forward
    // to up, sends back down.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::Right(), Vector3::Down()));
}

struct EulerRotateCase {
    Vector3 euler;
    Vector3 v;
    Vector3 expected;
};

// Reference: Python, app(euler(*e), v).
constexpr EulerRotateCase kEulerRotations[] = {
    {{0, 90, 0}, {0, 0, 1}, {1.000000f, 0.000000f, 0.000000f}},
    {{-90, 0, 0}, {0, 0, 1}, {0.000000f, 1.000000f, 0.000000f}},
    {{0, 0, 90}, {1, 0, 0}, {0.000000f, 1.000000f, 0.000000f}},
    {{30, 45, 60}, {1, 2, 3}, {1.625665f, 0.116025f, 3.368048f}},
    {{-10, 370, 0}, {0, 0, 1}, {0.171010f, 0.173648f, 0.969846f}},
    {{120, -30, 15}, {0, 1, 0}, {-0.642402f, -0.482963f, 0.595035f}},
    {{90, 30, 0}, {0.5f, -1, 2}, {-0.066987f, -2.000000f, -1.116025f}},
};

TEST(QuaternionEuler, AppliesZThenXThenY) {
    for (const EulerRotateCase& c : kEulerRotations) {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.euler << " * " << c.v);
        // A worked row: in Euler(-10, 370, 0) the yaw of 370 acts as 10, so forward becomes (cos
        // 10 sin 10, sin 10, cos 10 cos 10) = (0.171, 0.174, 0.970).
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z) * c.v, c.expected));
    }
}

struct ReadBackCase {
    Vector3 euler;
    Vector3 expected;
};

// Reference: Python, an independent decomposition of euler(*e) in doubles:
//   p = asin(-m[1][2])
//   if abs(cos(p)) > 1e-9: yaw, roll = atan2(m[0][2], m[2][2]), atan2(m[1][0], m[1][1])
//   else: yaw, roll = atan2(-m[2][0], m[0][0]), 0.0
//   [degrees(a) % 360 for a in (p, yaw, roll)]
constexpr ReadBackCase kReadBacks[] = {
    {{-10, 370, 0}, {350.000000f, 10.000000f, 0.000000f}},
    {{0, 0, 0}, {0.000000f, 0.000000f, 0.000000f}},
    {{30, -45, 200}, {30.000000f, 315.000000f, 200.000000f}},
    {{100, 0, 0}, {80.000000f, 180.000000f, 180.000000f}},
    {{-30, 720, -90}, {330.000000f, 0.000000f, 270.000000f}},
    {{45, 135, 10}, {45.000000f, 135.000000f, 10.000000f}},
    {{89, 10, 20}, {89.000000f, 10.000000f, 20.000000f}},
    {{90, 30, 0}, {90.000000f, 30.000000f, 0.000000f}},
    {{-90, 40, 0}, {270.000000f, 40.000000f, 0.000000f}},
    {{270, 0, 0}, {270.000000f, 0.000000f, 0.000000f}},
    {{0, -0.0001f, 0}, {0.000000f, 359.999900f, 0.000000f}},
    {{359.9f, 0, 180}, {359.900000f, 0.000000f, 180.000000f}},
};

TEST(QuaternionEuler, ReadsBackEachAngleIn0To360) {
    for (const ReadBackCase& c : kReadBacks) {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.euler);
        // Pitch reads back within 90 degrees of level, so the angles may differ from the input:
        // Euler(100, 0, 0) returns (80, 180, 180), the same rotation written another way.
        const Vector3 angles = Quaternion::Euler(c.euler).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(angles[i], 0.0f) << "axis " << i;
            // Adding 360 to a tiny negative angle can round to 360 itself in float, which the
            // half-open range does not allow.
            EXPECT_LT(angles[i], 360.0f) << "axis " << i;
            EXPECT_TRUE(NearDegrees(angles[i], c.expected[i], 2e-3f)) << "axis " << i;
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(angles), Quaternion::Euler(c.euler)));
    }
}

TEST(QuaternionEuler, RoundTripsAcrossTheSphere) {
    // A sweep that includes straight up and down, where yaw and roll merge.
    for (float x = -90; x <= 90; x += 15) {
        // With 13 pitches, 15 yaws and 7 rolls this makes 1365 combinations. ASSERT ends the test
        // at the first failure instead of printing hundreds of rows.
        for (float y = -180; y < 360; y += 37) {
            for (float z = -170; z < 180; z += 53) {
                SCOPED_TRACE(::testing::Message()
                             << "Euler(" << x << ", " << y << ", " << z << ")");
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 angles = q.EulerAngles();
                ASSERT_TRUE(SameRotation(Quaternion::Euler(angles), q, 2e-5f));
                ASSERT_TRUE(NearDegrees(angles.x, x, 1e-3f));
                // At a pitch of 90 the rotation depends on yaw minus roll alone: yaw 50 with roll
                // 20 equals yaw 30 with roll 0. The original pair cannot be recovered, so at the
                // poles the rebuilt rotation and the pitch are the checks.
                if (std::fabs(x) < 90) {
                    ASSERT_TRUE(NearDegrees(angles.y, y, 1e-3f));
                    ASSERT_TRUE(NearDegrees(angles.z, z, 1e-3f));
                }
            }
        }
    }
}

struct LookCase {
    Vector3 forward;
    Vector3 up;
    Vector3 expectedForward;
    Vector3 expectedUp;
};

// Reference: Python, Gram-Schmidt: fw = norm(f); r = norm(cross(up, fw)); u = cross(fw, r).
constexpr LookCase kLooks[] = {
    {{0, 0, 1}, {0, 1, 0}, {0.000000f, 0.000000f, 1.000000f}, {0.000000f, 1.000000f, 0.000000f}},
    {{1, 0, 0}, {0, 1, 0}, {1.000000f, 0.000000f, 0.000000f}, {0.000000f, 1.000000f, 0.000000f}},
    {{0, 0, -3}, {0, 1, 0}, {0.000000f, 0.000000f, -1.000000f}, {0.000000f, 1.000000f, 0.000000f}},
    {{1, 1, 1}, {0, 1, 0}, {0.577350f, 0.577350f, 0.577350f}, {-0.408248f, 0.816497f, -0.408248f}},
    {{0, -1, 0.01f},
     {0, 1, 0},
     {0.000000f, -0.999950f, 0.010000f},
     {0.000000f, 0.010000f, 0.999950f}},
    {{2, 0, 1}, {1, 1, 0}, {0.894427f, 0.000000f, 0.447214f}, {0.182574f, 0.912871f, -0.365148f}},
    {{0, 0, 1}, {1, 0, 0}, {0.000000f, 0.000000f, 1.000000f}, {1.000000f, 0.000000f, 0.000000f}},
    {{-1, 0.5f, -2},
     {0, 0.5f, 0},
     {-0.436436f, 0.218218f, -0.872872f},
     {0.097590f, 0.975900f, 0.195180f}},
};

TEST(QuaternionLookRotation, ForwardAlongDirectionUpClosestToUp) {
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE(::testing::Message() << "look " << c.forward << " up " << c.up);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // The given forward need not have unit length: (0, 0, -3) counts as (0, 0, -1).
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.expectedForward));
        // up is a hint and gets tilted until it is square to forward. Looking along (1, 1, 1), the
        // up (0, 1, 0) becomes (-0.408, 0.816, -0.408).
        EXPECT_TRUE(Near(q * Vector3::Up(), c.expectedUp));
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
    }
    // With no up given, looking right is a plain 90 degree yaw, so the result stays upright.
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
}

TEST(QuaternionLookRotation, DegenerateInputsFallBackWithoutNaN) {
    // Parallel or zero inputs make cross(up, forward) zero, and normalising that would divide by
    // zero. A zero up still looks along forward with y up, and a zero forward gives no turn at
    // all.
    struct Case {
        Vector3 forward, up, expectedForward, expectedUp;
    };
    // Forward along up: the shortest turn from world forward, i.e. a pure pitch.
    const Case cases[] = {
        {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, -2, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "look " << c.forward << " up " << c.up);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w));
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.expectedForward));
        EXPECT_TRUE(Near(q * Vector3::Up(), c.expectedUp));
    }
}

TEST(QuaternionAngleAxis, RoundTripsThroughToAngleAxis) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    const Case cases[] = {{90, {0, 1, 0}}, {30, {1, 2, 3}}, {179, {-1, 0, 0.5f}}, {270, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angle << " about " << c.axis);
        float angle = 0;
        Vector3 axis;
        // The axis is normalised on the way in, so (1, 2, 3) comes back at unit length. Angles
        // above 180 are kept: 270 about z returns as 270 and not as 90 about -z.
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis.Normalized()));
    }
    // Starting at -1 proves that the angle is written even when there is no turn. No axis is
    // defined in that case, and Right is the agreed answer.
    float angle = -1;
    Vector3 axis;
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(Near(axis, Vector3::Right()));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity()));
}

TEST(QuaternionAngleAxis, FromToRotationTakesFromOntoTo) {
    const Vector3 pairs[][2] = {{{0, 0, 1}, {1, 0, 0}},
                                {{1, 2, 3}, {-2, 0.5f, 1}},
                                {{0, 0, 1}, {0, 0, -4}},
                                {{0, 1, 0}, {0, -1, 0}},
                                {{1, 1, 0}, {2, 2, 0}}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(::testing::Message() << p[0] << " onto " << p[1]);
        // The pairs include opposite vectors, whose cross product is zero and gives no axis. For
        // up and down the axis cannot be up either, since up is parallel to both.
        const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        EXPECT_TRUE(Near(q * p[0].Normalized(), p[1].Normalized()));
        // An equal angle means the turn is the shortest one, with no extra twist about the target.
        // Lengths play no part.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(p[0], p[1]),
                    1e-3f);
    }
    // A half turn from a horizontal direction goes about up, keeping up.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(),
             Vector3::Up()));
}

struct RotationAngleCase {
    Vector3 a;
    Vector3 b;
    float expected;
};

// Reference: Python, m = transpose(euler(*a)) * euler(*b); degrees(acos((trace(m) - 1) / 2)).
constexpr RotationAngleCase kRotationAngles[] = {
    {{0, 0, 0}, {0, 90, 0}, 90.00000f},   {{10, 20, 30}, {-40, 200, 5}, 173.57737f},
    {{0, 10, 0}, {0, 350, 0}, 20.00000f}, {{0, 0, 0}, {0, 0, 0}, 0.00000f},
    {{0, 0, 0}, {180, 0, 0}, 180.00000f},
};

TEST(QuaternionCompare, AngleAndEqualityTreatQAndMinusQAlike) {
    for (const RotationAngleCase& c : kRotationAngles) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b);
        const Quaternion a = Quaternion::Euler(c.a);
        const Quaternion b = Quaternion::Euler(c.b);
        // Yaws of 10 and 350 are 20 apart, not 340, since the angle is that of the shortest turn.
        EXPECT_NEAR(Quaternion::Angle(a, b), c.expected, 1e-3f);
        // Negating all four components gives the same rotation, so neither the angle nor == may
        // change.
        const Quaternion minusB{-b.x, -b.y, -b.z, -b.w};
        EXPECT_NEAR(Quaternion::Angle(a, minusB), c.expected, 1e-3f);
        EXPECT_TRUE(b == minusB);
    }
    // Half of 0.01 degrees has a cosine that rounds to 1 in float, so an arc cosine of the float
    // dot product alone would report 0 here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.01f, 0)), 0.01f,
                1e-4f);
    EXPECT_TRUE(Quaternion::Identity() != Quaternion::Euler(0, 1, 0));
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3}));
}

struct QuaternionSlerpCase {
    Vector3 a;
    Vector3 b;
    float t;
    Vector3 expectedForward;
    Vector3 expectedUp;
};

// Reference: Python quaternions (x, y, z, w) with the Hamilton product:
//   qeuler(x, y, z) = axis(y, Y) * axis(x, X) * axis(z, Z), axis(d, k) = (k sin(d/2), cos(d/2))
//   slerp: if dot(a, b) < 0: b = -b; th = acos(dot)
//          (sin((1-t) th) a + sin(t th) b) / sin(th)
//   then Forward and Up rotated by q v q*.
constexpr QuaternionSlerpCase kQuaternionSlerps[] = {
    {{0, 0, 0},
     {0, 90, 0},
     0.5f,
     {0.707107f, 0.000000f, 0.707107f},
     {0.000000f, 1.000000f, 0.000000f}},
    {{10, 20, 30},
     {-40, 200, 5},
     0.25f,
     {0.859222f, 0.076801f, 0.505805f},
     {-0.397355f, 0.722930f, 0.565227f}},
    {{80, 0, 0},
     {-80, 170, 0},
     0.5f,
     {0.996195f, 0.000000f, 0.087156f},
     {-0.084230f, 0.256916f, 0.962756f}},
    {{0, 10, 0},
     {0, 350, 0},
     0.5f,
     {0.000000f, 0.000000f, 1.000000f},
     {0.000000f, 1.000000f, 0.000000f}},
    {{30, 60, 90},
     {31, 61, 89},
     0.7f,
     {0.749871f, -0.510519f, 0.420790f},
     {-0.483883f, 0.010521f, 0.875070f}},
};

TEST(QuaternionSlerp, ShortestArcWhateverTheSignOfEitherEnd) {
    for (const QuaternionSlerpCase& c : kQuaternionSlerps) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b << " at " << c.t);
        const Quaternion a = Quaternion::Euler(c.a);
        const Quaternion b = Quaternion::Euler(c.b);
        const Quaternion minusB{-b.x, -b.y, -b.z, -b.w};
        // The end and its negation must give the same path. Between yaws of 10 and 350 the halfway
        // point is 0, not 180, whichever sign comes in.
        for (Quaternion end : {b, minusB}) {
            const Quaternion q = Quaternion::Slerp(a, end, c.t);
            EXPECT_TRUE(Near(q * Vector3::Forward(), c.expectedForward));
            EXPECT_TRUE(Near(q * Vector3::Up(), c.expectedUp));
        }
    }
}

TEST(QuaternionSlerp, ClampsTAndLerpAlsoTakesTheShortArc) {
    const Quaternion a = Quaternion::AngleAxis(0, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(270, Vector3::Up()); // -90 the short way
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(-45, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1), a));
    // Unclamped, t = 2 doubles the short arc of -90 to -180.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2),
                             Quaternion::AngleAxis(-180, Vector3::Up())));
    // Normalized lerp of two turns about one axis keeps the axis, and the short arc.
    const Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
    // Halfway, normalised lerp and slerp agree; at other points between the ends their angles
    // would differ, so this expected value is tied to t = 0.5.
    EXPECT_TRUE(SameRotation(mid, Quaternion::AngleAxis(-45, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 3), b));
}

TEST(QuaternionRotateTowards, StepsAtMostMaxDegreesAndLandsOnTheTarget) {
    const Quaternion target = Quaternion::AngleAxis(100, Vector3{1, 1, 0});
    Quaternion q = Quaternion::Identity();
    float remaining = Quaternion::Angle(q, target);
    int steps = 0;
    // The loop ends when Angle is exactly 0, so the last step must land on the target; the limit
    // of 10 stops a run that never does.
    while (remaining > 0 && steps < 10) {
        q = Quaternion::RotateTowards(q, target, 30);
        const float now = Quaternion::Angle(q, target);
        // The last step is shorter, 10 degrees instead of 30, and is left out of this check.
        if (now > 0) {
            EXPECT_NEAR(remaining - now, 30, 1e-2f) << "step " << steps;
        }
        remaining = now;
        ++steps;
    }
    // 100 degrees in steps of 30: 70, 40 and 10 remain, then 0.
    EXPECT_EQ(steps, 4);
    // Exact equality: once the target is within reach, the target's own components come back, not
    // a computed near match.
    EXPECT_EQ(q.x, target.x);
    EXPECT_EQ(q.w, target.w);
    // Stepping stays on the arc: 40 of the 100 degrees turn about the same axis.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), target, 40),
                             Quaternion::AngleAxis(40, Vector3{1, 1, 0}), 1e-4f));
}

} // namespace
} // namespace engine
