/*
 * Checks the scalar helpers against tables and hand-worked values: rounding, conversion to int,
 * angles in degrees, wrapping, interpolation and damping. The tables are walked by loops that
 * trace the failing row. Exact comparison is used where a result must hit a value precisely, such
 * as a clamped end or a target reached. Two rounding rules are tested side by side, and they
 * differ on halves: 2.5 gives 2 under one and 3 under the other.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {
namespace {

// Mixed float and int arguments pick the float form instead of failing to compile.
static_assert(std::is_same_v<decltype(Mathf::Clamp(1.5f, 0, 1)), float>);
// The int form keeps its type and can run at compile time, which the second half of this assertion
// relies on.
static_assert(std::is_same_v<decltype(Mathf::Clamp(7, 0, 5)), int> && Mathf::Clamp(7, 0, 5) == 5);
static_assert(std::is_same_v<decltype(Mathf::Max(2, 3.0f)), float>);

struct FloatRoundCase {
    float value;
    float expected;
};

// Reference: Python decimal on the float32 value of each input.
//   from decimal import Decimal as D, ROUND_HALF_EVEN as E
//   f32 = lambda v: struct.unpack('f', struct.pack('f', v))[0]
//   D(f32(v)).to_integral_value(E)
constexpr FloatRoundCase kHalfToEven[] = {
    {0.5f, 0},
    {1.5f, 2},
    {2.5f, 2},
    {3.5f, 4},
    {-0.5f, -0},
    {-1.5f, -2},
    {-2.5f, -2},
    {-3.5f, -4},
    {0.4999999701976776f, 0},
    {-0.4999999701976776f, -0},
    {2.499999761581421f, 2},
    {2.500000238418579f, 3},
    {0.25f * 10, 2},
    {59.5f, 60},
    {59.499996185302734f, 59},
    {-7.5f, -8},
    {8388607.5f, 8388608},
    {16777215.0f, 16777215},
    {0.0f, 0},
    {1.2000000476837158f, 1},
    {-1.7000000476837158f, -2},
};

TEST(MathfRound, HalvesGoToTheEvenNeighbour) {
    for (const FloatRoundCase& c : kHalfToEven) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        // EXPECT_EQ treats -0 and 0 as equal, so the sign of a zero result is not checked here.
        EXPECT_EQ(Mathf::Round(c.value), c.expected);
        EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int>(c.expected));
    }
}

struct DoubleRoundCase {
    double value;
    double expected;
};

// Reference: Python decimal, D(v).to_integral_value(ROUND_HALF_UP), which
// rounds halves away from zero. 0.49999999999999994 is the double just below
// 0.5, where floor(v + 0.5) gives 1.
constexpr DoubleRoundCase kHalfAwayFromZero[] = {
    {0.5, 1},
    {2.5, 3},
    {-2.5, -3},
    {1.5, 2},
    {-0.5, -1},
    {0.4999999701976776, 0},
    {-0.4999999701976776, -0},
    {0.49999999999999994, 0},
    {59.5, 60},
    {59.49999999999999, 59},
    {65.6, 66},
    {-65.5, -66},
    {4503599627370495.5, 4503599627370496},
    {0.0, 0},
};

TEST(MathfRound, TimeTextsRoundHalvesAwayFromZero) {
    for (const DoubleRoundCase& c : kHalfAwayFromZero) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        EXPECT_EQ(Mathf::RoundHalfAwayFromZero(c.value), c.expected);
    }
    // The float just below 0.5, widened as the time texts do.
    EXPECT_EQ(Mathf::RoundHalfAwayFromZero(static_cast<double>(0.49999997f)), 0.0);
}

TEST(MathfRound, ToIntSaturatesInsteadOfOverflowing) {
    // 3e9 lies beyond the int maximum of 2147483647, and converting such a float directly with
    // static_cast is undefined behaviour.
    const float big = 3e9f;
    EXPECT_EQ(Mathf::RoundToInt(big), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-big), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

struct AngleCase {
    float a;
    float b;
    float expected;
};

// Reference: Python, d = (b - a) % 360; d - 360 if d > 180 else d.
constexpr AngleCase kDeltaAngle[] = {
    {0, 90, 90},    {350, 10, 20},  {10, 350, -20},   {0, 180, 180},
    {-720, 45, 45}, {30, -300, 30}, {1080, 1079, -1}, {0, 181, -179},
};

TEST(MathfAngles, DeltaAngleTakesTheShortWayRound) {
    for (const AngleCase& c : kDeltaAngle) {
        SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b);
        // Results lie in (-180, 180]: a half turn stays 180, while 181 becomes -179. Extra turns
        // drop out, so -720 to 45 gives 45.
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f);
    }
}

TEST(MathfAngles, LerpAndMoveTowardsAngleWrapThroughZero) {
    // The short way from 350 to 10 is +20, so halfway is 350 + 10 = 360; the result is not wrapped
    // back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2.0f), 370, 1e-4f); // t clamped
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // A step of 30 covers the remaining 20, so the target itself comes back as 10 and not as 370.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

// Reference: Python floored modulo, Repeat = t % L, PingPong = L - abs(t % (2 * L) - L).
TEST(MathfWrap, RepeatAndPingPong) {
    // AngleCase is borrowed here: a is the value, b the length and expected the result.
    const AngleCase repeat[] = {{7.5f, 3, 1.5f}, {-0.5f, 3, 2.5f}, {-6, 3, 0}, {2, 3, 2}};
    for (const AngleCase& c : repeat) {
        SCOPED_TRACE(::testing::Message() << "Repeat(" << c.a << ", " << c.b << ")");
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f);
    }
    // PingPong has a period of twice the length. For 5.5 and 2: 5.5 % 4 = 1.5, 1.5 - 2 = -0.5, and
    // 2 - 0.5 = 1.5.
    const AngleCase pingPong[] = {{0.5f, 2, 0.5f}, {3, 2, 1}, {5.5f, 2, 1.5f}, {-1, 2, 1}};
    for (const AngleCase& c : pingPong) {
        SCOPED_TRACE(::testing::Message() << "PingPong(" << c.a << ", " << c.b << ")");
        EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f);
    }
    EXPECT_EQ(Mathf::Repeat(5, 0), 0); // not NaN
}

TEST(MathfInterpolation, LerpClampsAndInverseLerpHandlesEqualEnds) {
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_EQ(Mathf::Lerp(2, 4, -1), 2);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    // Equal ends would divide 0 by 0, so the answer is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0);
    EXPECT_EQ(Mathf::MoveTowards(1, 2, 0.25f), 1.25f);
    EXPECT_EQ(Mathf::MoveTowards(1, 2, 5), 2);
    EXPECT_EQ(Mathf::Sign(0.0f), 1);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1);
}

TEST(MathfInterpolation, ApproximatelyIsRelativeWithAFloorNearZero) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // A gap of 5e-4 passes at 1000 while 1e-5 fails at 1, because the allowance grows with the
    // magnitude.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0005f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_FALSE(Mathf::Approximately(1000.0f, 1000.01f));
}

TEST(MathfSmoothDamp, ApproachesWithoutOvershootAndHonoursTheSpeedCap) {
    float value = 0;
    float velocity = 0;
    float previous = value;
    for (int step = 0; step < 200; ++step) {
        // velocity is both input and output and carries state from call to call, so a new motion
        // has to start from a reset value.
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 0.02f);
        ASSERT_GE(value, previous) << "step " << step;
        ASSERT_LE(value, 10.0f) << "step " << step;
        previous = value;
    }
    EXPECT_NEAR(value, 10, 1e-3f);

    value = 0;
    velocity = 0;
    for (int step = 0; step < 50; ++step) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, 1.0f, 0.02f);
    }
    // One second at a cap of 1 unit/s.
    EXPECT_LE(value, 1.0f + 1e-3f);
    EXPECT_GT(value, 0.5f);

    // With a zero time step nothing may move: both the value and the stored velocity come back
    // unchanged.
    velocity = 3;
    EXPECT_EQ(Mathf::SmoothDamp(4, 10, velocity, 0.3f, Mathf::Infinity, 0.0f), 4);
    EXPECT_EQ(velocity, 3);
}

} // namespace
} // namespace engine
