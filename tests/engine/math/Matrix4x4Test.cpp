/*
 * Checks 4x4 matrices by comparing inverses, transforms and projections with exact fractions, with
 * quaternion arithmetic and with each other. FromRows lets a matrix be written row by row although
 * storage is by column, and NearMatrix compares all sixteen stored entries. Inverses are tested
 * both on entries and by carrying a point there and back.
 */
#include "MathTestHelpers.h"

#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace engine {
namespace {

using testing_math::Near;

static_assert(std::is_trivially_copyable_v<Matrix4x4> && std::is_aggregate_v<Matrix4x4>);

Matrix4x4 FromRows(const float (&rows)[16]) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Writing through (row, col) keeps this helper independent of the storage order.
            r(row, col) = rows[row * 4 + col];
        }
    }
    return r;
}

::testing::AssertionResult NearMatrix(const Matrix4x4& actual, const Matrix4x4& expected,
                                      float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // The negated <= also fails on NaN. i % 4 is the row and i / 4 the column, so i = 14
        // reports entry (2, 3), the z translation.
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "entry (" << i % 4 << ", " << i / 4 << ") is "
                                                 << actual.m[i] << ", expected " << expected.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Reference: Python, Gauss-Jordan on fractions.Fraction of the rows
// [[2, 0, 1, 3], [1, 3, 0, -1], [0, 1, 4, 2], [1, 0, 2, 1]], printed as floats.
TEST(Matrix4x4Inverse, GeneralMatrixMatchesExactInverse) {
    const Matrix4x4 m = FromRows({2, 0, 1, 3, 1, 3, 0, -1, 0, 1, 4, 2, 1, 0, 2, 1});
    const Matrix4x4 expected =
        FromRows({0.052631579f, 0.13157895f, -0.39473684f, 0.76315789f, 0.10526316f, 0.26315789f,
                  0.21052632f, -0.47368421f, -0.21052632f, -0.026315789f, 0.078947368f, 0.44736842f,
                  0.36842105f, -0.078947368f, 0.23684211f, -0.65789474f});
    EXPECT_TRUE(NearMatrix(Matrix4x4::Inverse(m), expected, 1e-6f));
    EXPECT_NEAR(m.Determinant(), -38, 1e-4f); // 1/19 and 1/38 in the inverse
    EXPECT_TRUE(NearMatrix(m * Matrix4x4::Inverse(m), Matrix4x4::Identity(), 1e-6f));
}

TEST(Matrix4x4Inverse, RoundTripsTransformsAndRejectsSingular) {
    const Matrix4x4 trs =
        Matrix4x4::TRS({3, -2, 7}, Quaternion::Euler(20, -65, 140), {0.5f, 2, 1.5f});
    const Matrix4x4 projected = Matrix4x4::Perspective(70, 1.5f, 0.1f, 50) * trs;
    // The projection's entries reach about 50, so float noise grows with them.
    for (const Matrix4x4& m : {trs, projected}) {
        EXPECT_TRUE(NearMatrix(m * Matrix4x4::Inverse(m), Matrix4x4::Identity(), 1e-4f));
        EXPECT_TRUE(NearMatrix(Matrix4x4::Inverse(m) * m, Matrix4x4::Identity(), 1e-4f));
        // MultiplyPoint divides by w, and the round trip survives that: scaling all four
        // homogeneous coordinates by one factor leaves the point the same.
        EXPECT_TRUE(Near(Matrix4x4::Inverse(m).MultiplyPoint(m.MultiplyPoint({1, 2, 3})), {1, 2, 3},
                         1e-4f));
    }
    // A zero y scale makes the determinant 0. Such a matrix has no inverse, and the zero matrix is
    // the result, compared here with no tolerance.
    const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_TRUE(NearMatrix(Matrix4x4::Inverse(flat), Matrix4x4::Zero(), 0));
}

TEST(Matrix4x4Transform, TrsAgreesWithQuaternionAndViewUndoesThePose) {
    const Vector3 position{1, 2, 3};
    const Quaternion rotation = Quaternion::Euler(-30, 45, 10);
    const Vector3 scale{2, 3, 4};
    const Matrix4x4 trs = Matrix4x4::TRS(position, rotation, scale);
    const Vector3 p{0.5f, -1, 2};
    // Scale comes first, then rotation, then translation: p scales to (1, -3, 8) before it is
    // turned and moved.
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), position + rotation * Vector3::Scale(scale, p)));
    // The bottom row of a TRS matrix is (0, 0, 0, 1), so w is 1 and the divide changes nothing.
    EXPECT_TRUE(Near(trs.MultiplyPoint(p), trs.MultiplyPoint3x4(p)));
    EXPECT_TRUE(Near(trs.MultiplyVector(p), rotation * Vector3::Scale(scale, p)));
    // Column-major storage: translation sits in m[12..14].
    EXPECT_EQ(trs.Data()[12], 1);
    EXPECT_EQ(trs.Data()[14], 3);

    // The view matrix is the inverse of the pose with unit scale, so it carries world points into
    // the camera's frame.
    const Matrix4x4 view = Matrix4x4::ViewFromPose(position, rotation);
    EXPECT_TRUE(NearMatrix(
        view, Matrix4x4::Inverse(Matrix4x4::TRS(position, rotation, Vector3::One())), 1e-5f));
    // A point straight ahead of the camera lands on the view's +z axis.
    EXPECT_TRUE(Near(view.MultiplyPoint(position + rotation * Vector3{0, 0, 5}), {0, 0, 5}));
}

struct ClipCase {
    Vector3 view;
    Vector3 ndc;
};

// Reference: Python, t = tan(radians(60) / 2), A = (f + n) / (f - n), B = -2 f n / (f - n):
//   ndc = (x / (t * aspect) / z, y / t / z, (A z + B) / z) for fov 60, aspect 16/9, n 0.3, f 1000.
constexpr ClipCase kClip[] = {
    {{0, 0, 0.3f}, {0.000000f, 0.000000f, -1.000000f}},
    {{0, 0, 1000}, {0.000000f, 0.000000f, 1.000000f}},
    {{5.132002f, 2.886751f, 5}, {1.000000f, 1.000000f, 0.880564f}},
    {{-2.052801f, 0.5773503f, 2}, {-1.000000f, 0.500000f, 0.700510f}},
    {{1, 2, 10}, {0.097428f, 0.346410f, 0.940582f}},
};

TEST(Matrix4x4Transform, PerspectiveMapsTheViewFrustumToGlClipSpace) {
    const Matrix4x4 projection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    for (const ClipCase& c : kClip) {
        SCOPED_TRACE(::testing::Message() << "view point " << c.view);
        // Depth runs from -1 at the near plane to 1 at the far plane. For z = 10: A = 1.0006, B =
        // -0.60018, and (10.006 - 0.60018) / 10 = 0.94058.
        EXPECT_TRUE(Near(projection.MultiplyPoint(c.view), c.ndc, 1e-5f));
    }
}

} // namespace
} // namespace engine
