/*
 * Checks 3D and 2D vector math against hand-worked values and tables computed separately in
 * Python. Table tests loop over constexpr rows, and SCOPED_TRACE prints the row's input, since
 * every row fails at the same assertion line. Computed vectors are compared through Near because
 * they carry float rounding, while the tests of == and != probe the tolerance of the operators
 * themselves. Where the math has no single answer, as when turning to an opposite vector or
 * finding a perpendicular one, the tests check length and angle instead of fixed components.
 */
#include "MathTestHelpers.h"

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace engine {
namespace {

using testing_math::Near;

// The tables below fill these types by listing members in braces. Adding a constructor, a private
// member or a virtual function would end their aggregate status and stop the build here. Trivially
// copyable also means that their bytes may be copied with memcpy.
static_assert(std::is_trivially_copyable_v<Vector2> && std::is_aggregate_v<Vector2>);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_aggregate_v<Vector3>);

TEST(Vector3Basics, LeftHandedCrossAndApproximateEquality) {
    // Handedness lies in the axis names, not in the formula: (1,0,0) x (0,1,0) is (0,0,1), and
    // forward is +z.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward()));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right()));
    // Component by component: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Swapped operands
    // would flip all three signs.
    EXPECT_TRUE(Near(Vector3::Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3}));

    // Squared length of the difference below 1e-10 counts as equal.
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.000009f}));
    // The gap of 9e-6 above squares to 8.1e-11 and passes; 2e-5 squares to 4e-10 and fails. Floats
    // near 3 are about 2.4e-7 apart, so rounding of the literals cannot carry either one across
    // the limit at 1e-5.
    EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1, 2, 3.00002f}));
    EXPECT_TRUE((Vector3{1, 2, 3} != Vector3{1.0001f, 2, 3}));
    EXPECT_TRUE((Vector2{1, 2} == Vector2{1.000005f, 2}));
    EXPECT_FALSE((Vector2{1, 2} == Vector2{1.00002f, 2}));
}

TEST(Vector3Basics, NormalizedTurnsTinyVectorsIntoZero) {
    EXPECT_TRUE(Near(Vector3{0, 3, 4}.Normalized(), {0, 0.6f, 0.8f}));
    // This pair brackets the cutoff: a length of 2e-5 is still scaled to 1, while 5e-6 gives zero
    // instead of a direction made of rounding noise.
    EXPECT_TRUE(Near(Vector3{2e-5f, 0, 0}.Normalized(), {1, 0, 0}));
    EXPECT_TRUE(Near(Vector3{5e-6f, 0, 0}.Normalized(), {0, 0, 0}));
    EXPECT_TRUE(Near(Vector3::Zero().Normalized(), {0, 0, 0}));
    EXPECT_TRUE(Near(Vector2{5e-6f, 0}.Normalized(), {0, 0}));
    // Normalized returns a new vector, whereas Normalize changes v in place, so v itself is
    // checked.
    Vector3 v{0, 0, -7};
    v.Normalize();
    EXPECT_TRUE(Near(v, Vector3::Back()));
}

// One pair of vectors with the angle between them in degrees, valid in both directions.
struct AngleCase {
    Vector3 a;
    Vector3 b;
    float expected;
};

// Reference: Python, degrees(acos(dot(a, b) / (|a| |b|))), 0 when a length is 0.
constexpr AngleCase kAngles[] = {
    {{1, 0, 0}, {0, 1, 0}, 90.000000f},
    {{1, 0, 0}, {1, 0, 0}, 0.000000f},
    {{1, 0, 0}, {-2, 0, 0}, 180.000000f},
    {{1, 2, 3}, {-4, 5, 6}, 43.031900f},
    {{1, 0, 0}, {1, 0.001f, 0}, 0.057296f},
    {{3, 0, 0}, {0, 0, 0}, 0.000000f},
    {{0, 0, 0}, {0, 0, 0}, 0.000000f},
    {{1, 1, 0}, {-1, -1, 0.001f}, 179.959486f},
    {{0, 1, 0}, {0.3f, -0.8f, 0.52f}, 143.114831f},
};

TEST(Vector3Angles, UnsignedAngleInDegrees) {
    for (const AngleCase& c : kAngles) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b);
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.expected, 1e-4f);
        // An unsigned angle must not depend on the order of its arguments. The row with y = 0.001
        // also guards precision: its cosine is 1 - 5e-7, and rounding that to float before acos
        // would give about 0.0560 instead of 0.0573, far outside the tolerance.
        EXPECT_NEAR(Vector3::Angle(c.b, c.a), c.expected, 1e-4f);
        const Vector2 a2{c.a.x, c.a.y};
        const Vector2 b2{c.b.x, c.b.y};
        // Dropping z keeps the angle only when both vectors lie in the xy plane. For (1,2,3) and
        // (-4,5,6) the flattened angle would be about 65 degrees, not 43.
        if (c.a.z == 0 && c.b.z == 0) {
            EXPECT_NEAR(Vector2::Angle(a2, b2), c.expected, 1e-4f);
        }
    }
}

// The expected size is the unsigned angle and the sign is that of the axis dotted with cross(from,
// to). Forward x right is up, so about up it is +90 and about down -90; forward x up is left, so
// about right it is -90. Opposite vectors have a zero cross product and count as +180.
TEST(Vector3Angles, SignedAngleFollowsTheAxis) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    // Turning about up toward the right is positive, matching AngleAxis(+a, Up).
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90},
        {Vector3::Forward(), Vector3::Left(), Vector3::Up(), -90},
        {Vector3::Forward(), Vector3::Right(), Vector3::Down(), -90},
        {Vector3::Forward(), {1, 0, 1}, Vector3::Up(), 45},
        {Vector3::Forward(), Vector3::Up(), Vector3::Right(), -90},
        {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180},
        {Vector3::Forward(), Vector3::Zero(), Vector3::Up(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " about " << c.axis);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-4f);
    }
}

TEST(Vector2Angles, SignedAngleIsPositiveCounterClockwise) {
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90, 1e-4f);
    // The z part of the cross product is 1*(-1) - 0*(-1) = -1, so the turn is clockwise and the
    // 135 degrees become negative. In the next line it is 0, which counts as positive.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {-1, -1}), -135, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {-1, 0}), 180, 1e-4f);
    // A zero vector has no direction; the result must be exactly 0, hence no tolerance.
    EXPECT_EQ(Vector2::SignedAngle({0, 0}, {1, 0}), 0);
}

// One turn from a to b at fraction t, where t may lie outside 0 to 1 to test the clamp.
struct SlerpCase {
    Vector3 a;
    Vector3 b;
    float t;
    Vector3 expected;
};

// Reference: Python, the unit direction of a turned about normalize(cross(a, b))
// by t * angle (Rodrigues' formula), times |a| + (|b| - |a|) t, t clamped:
//   def rodrigues(v, k, a): c, s, kv = cos(a), sin(a), cross(k, v)
//       return [v[i]*c + kv[i]*s + k[i]*dot(k, v)*(1-c) for i in range(3)]
//   def slerp(a, b, t):
//       t = max(0.0, min(1.0, t)); la, lb = sqrt(dot(a, a)), sqrt(dot(b, b))
//       k = norm(cross(a, b)); ang = acos(dot(a, b) / (la * lb))
//       return [p * (la + (lb - la) * t) for p in rodrigues(norm(a), k, ang * t)]
constexpr SlerpCase kSlerps[] = {
    {{1, 0, 0}, {0, 0, 1}, 0.5f, {0.707107f, 0.000000f, 0.707107f}},
    {{2, 0, 0}, {0, 4, 0}, 0.25f, {2.309699f, 0.956709f, 0.000000f}},
    {{2, 0, 0}, {0, 4, 0}, 1.5f, {0.000000f, 4.000000f, 0.000000f}},
    {{2, 0, 0}, {0, 4, 0}, -1.0f, {2.000000f, 0.000000f, 0.000000f}},
    {{1, 2, 3}, {-3, 1, 0.5f}, 0.3f, {-0.646448f, 2.175713f, 2.768054f}},
    {{0, 0, 5}, {0.1f, 0, -5}, 0.5f, {5.000250f, 0.000000f, 0.049998f}},
    {{1, 1, 1}, {2, 2.001f, 2}, 0.5f, {1.500042f, 1.500417f, 1.500042f}},
};

TEST(Vector3Slerp, DirectionByAngleLengthLinearTClamped) {
    for (const SlerpCase& c : kSlerps) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b << " at " << c.t);
        EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, c.t), c.expected));
    }
    // Unclamped keeps turning past b.
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped({1, 0, 0}, {0, 1, 0}, 2), {-1, 0, 0}));
}

// Opposite vectors have a zero cross product, so the turning axis is a free choice and no fixed
// midpoint can be expected. What must hold at t = 0.5 is the mean length and a right angle to the
// start: (2,0,0) and (-4,0,0) give a length of 3.
TEST(Vector3Slerp, OppositeAndZeroVectorsGiveFiniteResults) {
    const Vector3 opposite[][2] = {
        {{2, 0, 0}, {-4, 0, 0}}, {{0, 3, 0}, {0, -1, 0}}, {{0, 0, 1}, {0, 0, -1}}};
    for (const auto& pair : opposite) {
        SCOPED_TRACE(::testing::Message() << pair[0] << " to " << pair[1]);
        const Vector3 mid = Vector3::Slerp(pair[0], pair[1], 0.5f);
        // Stops the test at a NaN or infinity, which would only make the checks below fail with
        // less telling messages.
        ASSERT_TRUE(std::isfinite(mid.x) && std::isfinite(mid.y) && std::isfinite(mid.z));
        const float expectedLength = (pair[0].Magnitude() + pair[1].Magnitude()) / 2;
        EXPECT_NEAR(mid.Magnitude(), expectedLength, 1e-5f);
        EXPECT_NEAR(Vector3::Angle(mid, pair[0]), 90, 1e-3f);
    }
    // Nothing to turn: plain linear interpolation.
    EXPECT_TRUE(Near(Vector3::Slerp({0, 0, 0}, {0, 4, 0}, 0.25f), {0, 1, 0}));
}

// One step with separate limits for the turn in radians and for the change of length.
struct RotateTowardsCase {
    Vector3 current;
    Vector3 target;
    float maxRadians;
    float maxMagnitude;
    Vector3 expected;
};

// Reference: Python, rodrigues(norm(c), norm(cross(c, g)), min(angle, dmax))
// times |c| moved toward |g| by at most lmax.
constexpr RotateTowardsCase kRotateTowards[] = {
    {{2, 0, 0}, {0, 0, 5}, 0.5f, 1, {2.632748f, 0.000000f, 1.438277f}},
    {{2, 0, 0}, {0, 0, 5}, 2, 10, {0.000000f, 0.000000f, 5.000000f}},
    {{1, 2, 3}, {-3, 1, 0.5f}, 0.1f, 0.05f, {0.631944f, 2.070402f, 2.990387f}},
    {{0, 3, 0}, {1, -3, 0.2f}, 1, 0, {2.475391f, 1.620907f, 0.495078f}},
};

// In the first row the turn is cut to 0.5 and the length grows from 2 to 3, giving 3*cos(0.5) =
// 2.6327 and 3*sin(0.5) = 1.4383. In the second both limits exceed what is needed, so the result
// is the target. The last allows no length change and keeps length 3.
TEST(Vector3RotateTowards, CapsAngleAndLengthAndReachesTheTarget) {
    for (const RotateTowardsCase& c : kRotateTowards) {
        SCOPED_TRACE(::testing::Message() << c.current << " to " << c.target);
        EXPECT_TRUE(Near(Vector3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude),
                         c.expected));
    }
    // Start and target are exactly opposite, so the first step has to pick an axis by itself and
    // the later ones must keep closing the angle.
    Vector3 v{0, 0, 1};
    const Vector3 target{0, 0, -2};
    int steps = 0;
    // The tolerant != lets the loop end although adding 0.1 ten times is not exact in float. The
    // cap of 100 turns a rotation that never arrives into a failed count instead of a hang.
    while (v != target && steps < 100) {
        v = Vector3::RotateTowards(v, target, 0.5f, 0.1f);
        ++steps;
    }
    // pi / 0.5 rounds up to 7 turning steps; the length needs 10.
    EXPECT_EQ(steps, 10);
    EXPECT_TRUE(Near(Vector3::RotateTowards({0, 0, 0}, {0, 3, 0}, 1, 1), {0, 1, 0}));
}

TEST(Vector3Helpers, MoveProjectReflectClamp) {
    // The distance is 5, so a step of 1 covers a fifth of it; the step of 7 below must stop at the
    // target and not overshoot.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 7), {3, 4, 0}));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {3, 4}, 1), {0.6f, 0.8f}));
    // The direction need not have unit length: 3*5 / 25 = 0.6, times 5 gives 3. A zero direction
    // would divide by zero, so the next line expects a zero vector.
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, {0, 0, 0}), {0, 0, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({2, 3, 4}, {0, 5, 0}), {2, 0, 4}));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 1, 1}, 5), {0, 1, 1}));
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), {2, 4, 6}));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9}));
    // Infinitely many vectors are perpendicular to d, so only the right angle and unit length are
    // checked. Up and forward are included because a cross product with a fixed helper axis
    // vanishes when d is parallel to it. The third d has length 2.29, so the result must be scaled
    // on its own.
    for (Vector3 d : {Vector3::Forward(), Vector3::Up(), Vector3{1, -2, 0.5f}}) {
        const Vector3 o = Vector3::Orthogonal(d);
        EXPECT_NEAR(Vector3::Dot(o, d), 0, 1e-6f);
        EXPECT_NEAR(o.Magnitude(), 1, 1e-6f);
    }
}

} // namespace
} // namespace engine
