/*
 * Gives the math tests stream output for vectors and quaternions and a set of comparisons that
 * return gtest assertion results, so a failed EXPECT_TRUE prints both values. The comparisons
 * build on one another: the Vector2 check and the rotation check both go through the Vector3 one,
 * while angles have their own check that wraps at 360 degrees.
 */
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {

// So that failures and SCOPED_TRACE rows show the values.
inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

} // namespace engine

namespace engine::testing_math {

inline constexpr float kTolerance = 1e-5f;

// Component-wise within tolerance, and never NaN.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected,
                                       float tolerance = kTolerance) {
    // Each test asks for <= rather than rejecting on >, because a comparison with NaN is false and
    // so makes ok false.
    const bool ok = std::fabs(actual.x - expected.x) <= tolerance &&
                    std::fabs(actual.y - expected.y) <= tolerance &&
                    std::fabs(actual.z - expected.z) <= tolerance;
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected,
                                       float tolerance = kTolerance) {
    // A shared z of 0 adds no difference, but a failure message shows three components.
    return Near(Vector3{actual.x, actual.y, 0}, Vector3{expected.x, expected.y, 0}, tolerance);
}

// Angles in degrees compared around the circle (359.99999 is near 0).
inline ::testing::AssertionResult NearDegrees(float actual, float expected, float tolerance) {
    // remainder gives the signed distance to the nearest multiple of 360: 359.5 against 0.5 is
    // 359, which becomes -1.
    const double diff = std::remainder(static_cast<double>(actual) - expected, 360.0);
    if (std::fabs(diff) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " degrees is not within " << tolerance << " of " << expected;
}

// The same rotation, judged by where it takes the three axes.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                               float tolerance = kTolerance) {
    // Comparing rotated axes instead of components lets q and -q match, since both turn a vector
    // the same way.
    for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
        ::testing::AssertionResult r = Near(actual * axis, expected * axis, tolerance);
        if (!r) {
            return r << " (rotating " << axis << "; " << actual << " vs " << expected << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace engine::testing_math
