/*
 * Builds translation, rotation, scale, camera and projection matrices, and computes determinants,
 * inverses and transposes. The rotation arithmetic sits in TRS: Rotate calls it with zero position
 * and unit scale, and ViewFromPose transposes what Rotate returns. Determinant and Inverse both
 * work from the 2x2 minors of ComputeMinors, so its numbering and signs must stay in step with
 * their formulas.
 */
#include "engine/math/Matrix4x4.h"

namespace engine {

Matrix4x4 Matrix4x4::Translate(Vector3 position) {
    Matrix4x4 r;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    return TRS(Vector3::Zero(), q, Vector3::One());
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    Matrix4x4 r;
    r.m[0] = scale.x;
    r.m[5] = scale.y;
    r.m[10] = scale.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // The products below give a pure rotation only for unit length. A near-zero quaternion becomes
    // identity here, leaving just scale and translation.
    const Quaternion q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Columns are the rotated axes, each stretched by its scale.
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m[1] = 2.0f * (xy + wz) * scale.x;
    // A 90 degree turn about up has wy = yy = 0.5, so at unit scale m[0] = 0 and m[2] = -1: the x
    // axis lands on -z.
    r.m[2] = 2.0f * (xz - wy) * scale.x;
    r.m[4] = 2.0f * (xy - wz) * scale.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m[6] = 2.0f * (yz + wx) * scale.y;
    r.m[8] = 2.0f * (xz + wy) * scale.z;
    r.m[9] = 2.0f * (yz - wx) * scale.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::ViewFromPose(Vector3 position, Quaternion rotation) {
    // The inverse of a rotation is its transpose.
    Matrix4x4 r = Transpose(Rotate(rotation));
    // The camera position in camera axes; its negation moves the camera to the origin. Unrotated
    // at (0, 0, 5), m[14] is -5.
    const Vector3 t = r.MultiplyVector(position);
    r.m[12] = -t.x;
    r.m[13] = -t.y;
    r.m[14] = -t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float tanHalf = Mathf::Tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    // A NaN argument fails these comparisons too.
    const bool valid = tanHalf > 0.0f && aspect > 0.0f && nearPlane > 0.0f && farPlane > nearPlane;
    PARKOUR_ASSERT(valid, "Perspective needs 0 < fov < 180, aspect > 0 and 0 < near < far");
    if (!valid) {
        return Identity();
    }
    const float f = 1.0f / tanHalf;
    // Starting from Zero keeps m[15] at 0, so w is exactly the camera-space z.
    Matrix4x4 r = Zero();
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.m[11] = 1.0f;
    // With near 1 and far 3, m[10] = 2 and m[14] = -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3
    // = 1.
    r.m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return r;
}

namespace {

// The 2x2 minors of the top two rows (s) and the bottom two rows (c), from
// which the 4x4 determinant and every cofactor follow.
struct Minors {
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
};

// Equal numbers mean equal column pairs, in the order 01, 02, 03, 12, 13, 23.
Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&a](int row, int col) { return a.m[col * 4 + row]; };
    Minors n{};
    n.s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return n;
}

float DeterminantOf(const Minors& n) {
    // Each s pairs with the c of the two other columns, hence s0 with c5. Scale(2, 3, 4) gives s0
    // = 6, c5 = 4 and determinant 24.
    return n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
}

} // namespace

float Matrix4x4::Determinant() const {
    return DeterminantOf(ComputeMinors(*this));
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& a) {
    const Minors n = ComputeMinors(a);
    const float det = DeterminantOf(n);
    const float invDet = 1.0f / det;
    // A tiny nonzero determinant such as 1e-40 overflows the reciprocal to infinity, so it counts
    // as singular; NaN ends here too.
    if (det == 0.0f || !std::isfinite(invDet)) {
        return Zero();
    }
    auto e = [&a](int row, int col) { return a.m[col * 4 + row]; };
    Matrix4x4 r;
    // Values passed in are cofactors already in transposed position, so only the division by the
    // determinant remains.
    auto set = [&r, invDet](int row, int col, float v) { r.m[col * 4 + row] = v * invDet; };
    set(0, 0, e(1, 1) * n.c5 - e(1, 2) * n.c4 + e(1, 3) * n.c3);
    set(0, 1, -e(0, 1) * n.c5 + e(0, 2) * n.c4 - e(0, 3) * n.c3);
    set(0, 2, e(3, 1) * n.s5 - e(3, 2) * n.s4 + e(3, 3) * n.s3);
    set(0, 3, -e(2, 1) * n.s5 + e(2, 2) * n.s4 - e(2, 3) * n.s3);
    set(1, 0, -e(1, 0) * n.c5 + e(1, 2) * n.c2 - e(1, 3) * n.c1);
    set(1, 1, e(0, 0) * n.c5 - e(0, 2) * n.c2 + e(0, 3) * n.c1);
    set(1, 2, -e(3, 0) * n.s5 + e(3, 2) * n.s2 - e(3, 3) * n.s1);
    set(1, 3, e(2, 0) * n.s5 - e(2, 2) * n.s2 + e(2, 3) * n.s1);
    set(2, 0, e(1, 0) * n.c4 - e(1, 1) * n.c2 + e(1, 3) * n.c0);
    set(2, 1, -e(0, 0) * n.c4 + e(0, 1) * n.c2 - e(0, 3) * n.c0);
    set(2, 2, e(3, 0) * n.s4 - e(3, 1) * n.s2 + e(3, 3) * n.s0);
    set(2, 3, -e(2, 0) * n.s4 + e(2, 1) * n.s2 - e(2, 3) * n.s0);
    set(3, 0, -e(1, 0) * n.c3 + e(1, 1) * n.c1 - e(1, 2) * n.c0);
    set(3, 1, e(0, 0) * n.c3 - e(0, 1) * n.c1 + e(0, 2) * n.c0);
    set(3, 2, -e(3, 0) * n.s3 + e(3, 1) * n.s1 - e(3, 2) * n.s0);
    set(3, 3, e(2, 0) * n.s3 - e(2, 1) * n.s1 + e(2, 2) * n.s0);
    return r;
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& a) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Entry m[12] of a lands in m[3]. Writing to a separate r keeps unread entries intact.
            r.m[row * 4 + col] = a.m[col * 4 + row];
        }
    }
    return r;
}

} // namespace engine
