#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// A 4x4 transform, column-major as the GPU takes it: entry (row, col) is
// m[col * 4 + row], and the translation is m[12..14]. Default is identity.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() { return {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}; }

    float& operator()(int row, int col) {
        PARKOUR_ASSERT(row >= 0 && row < 4 && col >= 0 && col < 4, "Matrix4x4 index out of range");
        return m[(col & 3) * 4 + (row & 3)];
    }
    float operator()(int row, int col) const {
        PARKOUR_ASSERT(row >= 0 && row < 4 && col >= 0 && col < 4, "Matrix4x4 index out of range");
        return m[(col & 3) * 4 + (row & 3)];
    }
    float* Data() { return m; }
    const float* Data() const { return m; }

    static Matrix4x4 Translate(Vector3 position);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Scale first, then rotation, then translation.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // World to camera for a camera at position turned by rotation; equals
    // Inverse(TRS(position, rotation, One)) without a general inverse.
    static Matrix4x4 ViewFromPose(Vector3 position, Quaternion rotation);
    // Camera to GL clip space for a camera looking down +z (left-handed view):
    // z = nearPlane maps to depth -1, z = farPlane to +1; w is the camera-space z.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

    float Determinant() const;
    // The general inverse; the zero matrix when m is singular.
    static Matrix4x4 Inverse(const Matrix4x4& matrix);
    static Matrix4x4 Transpose(const Matrix4x4& matrix);

    // The point transformed with the perspective divide (when w is not 0).
    Vector3 MultiplyPoint(Vector3 p) const {
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        const Vector3 r = MultiplyPoint3x4(p);
        return w != 0.0f ? r / w : r;
    }
    // The point transformed by the affine part (no divide): faster for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // The direction transformed by the 3x3 part; translation does not apply.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
};

// a * b applies b first, then a.
constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r = Matrix4x4::Zero();
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            }
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

} // namespace engine
