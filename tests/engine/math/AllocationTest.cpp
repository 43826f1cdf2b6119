/*
 * Runs a hundred rounds of chained vector, quaternion, matrix, angle and colour calls inside one
 * counting scope and expects no allocation from them. Results feed later calls and end in one
 * float sum, which the last check reads.
 */
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// These run every physics step; none of them may touch the heap.
TEST(MathAllocation, HotOperationsAllocateNothing) {
    float sink = 0;
    testing_support::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        // t runs from 0 to 0.99 and b.z from 0 to 99, so the interpolations see a new pair of
        // inputs each round.
        const float t = static_cast<float>(i) / 100.0f;
        const Vector3 a{1, 2, 3};
        const Vector3 b{-3, 1, static_cast<float>(i)};
        const Quaternion q = Quaternion::Slerp(Quaternion::Euler(a * 10.0f),
                                               Quaternion::LookRotation(b, Vector3::Up()), t);
        const Vector3 v = Vector3::Slerp(a, b, t) + Vector3::RotateTowards(a, b, t, t) +
                          q * Vector3::Forward() +
                          Quaternion::RotateTowards(q, Quaternion::Identity(), 5) * a;
        const Matrix4x4 m = Matrix4x4::Inverse(Matrix4x4::TRS(v, q, Vector3::One()));
        const Vector2 w = Vector2::MoveTowards({t, 1}, {0, 0}, 0.5f);
        sink += m.MultiplyPoint(v).x + q.EulerAngles().y + Vector3::SignedAngle(a, b, v) +
                Vector2::SignedAngle(w, Vector2::Up()) + Mathf::Round(t * 10) +
                Color::Lerp(Color::Red(), Color::Blue(), t).b;
    }
    // Count() is evaluated before gtest builds a result, so the framework's own allocations stay
    // out of it.
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_TRUE(sink == sink); // keeps the work, and it is not NaN
}

} // namespace
} // namespace engine
