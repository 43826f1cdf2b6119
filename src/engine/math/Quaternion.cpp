#include "engine/math/Quaternion.h"

namespace engine {

namespace {

// Below this cosine of the pitch, yaw and roll cannot be told apart; the
// reading then puts all of the turn about up into yaw and leaves roll 0.
constexpr float kGimbalCosine = 2e-4f;

constexpr Quaternion Conjugate(Quaternion q) {
    return {-q.x, -q.y, -q.z, q.w};
}

constexpr Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Degrees in [0, 360), with -0 read as 0.
float WrapDegrees(float radians) {
    float degrees = radians * Mathf::Rad2Deg;
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    if (degrees >= 360.0f) {
        degrees -= 360.0f;
    }
    return degrees + 0.0f;
}

// The quaternion of the rotation whose matrix has the orthonormal columns
// right, up and forward.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Divide by the largest of the four candidates to stay precise.
    if (trace > 0.0f) {
        const float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

} // namespace

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalized();
    const Vector3 v{q.x, q.y, q.z};
    const float s = v.Magnitude();
    angle = 2.0f * Mathf::Atan2(s, q.w) * Mathf::Rad2Deg;
    axis = s > 1e-7f ? v / s : Vector3::Right();
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    const float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    const float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{Mathf::Sin(hx), 0, 0, Mathf::Cos(hx)};
    const Quaternion qy{0, Mathf::Sin(hy), 0, Mathf::Cos(hy)};
    const Quaternion qz{0, 0, Mathf::Sin(hz), Mathf::Cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // The matrix entries that the decomposition M = Ry * Rx * Rz needs.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m01 = 2.0f * (q.x * q.y - q.w * q.z);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float m21 = 2.0f * (q.y * q.z + q.w * q.x);

    // m12 = -sin x and (m10, m11) = cos x * (sin z, cos z).
    const float cosX = Mathf::Sqrt(m10 * m10 + m11 * m11);
    const float pitch = Mathf::Atan2(-m12, cosX);
    const float roll = cosX > kGimbalCosine ? Mathf::Atan2(m10, m11) : 0.0f;
    // Yaw from M * Rz(-roll) = Ry * Rx, whose first column is (cos y, 0, -sin y).
    // Those entries stay large near straight up or down, unlike m02 and m22.
    const float cz = Mathf::Cos(roll);
    const float sz = Mathf::Sin(roll);
    const float yaw = Mathf::Atan2(-(m20 * cz - m21 * sz), m00 * cz - m01 * sz);
    return {WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    Vector3 right = Vector3::Cross(up, f);
    if (right.SqrMagnitude() < 1e-12f) {
        // No plane to align up in: forward along up, or a zero up.
        return FromToRotation(Vector3::Forward(), f);
    }
    right.Normalize();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const float cosine = Vector3::Dot(a, b);
    if (cosine < -1.0f + 1e-6f) {
        // Turn through Orthogonal(a), which is horizontal where possible, so
        // a half turn from a horizontal direction goes about up.
        const Vector3 axis = Vector3::Cross(a, Vector3::Orthogonal(a));
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The half-way quaternion (a x b, 1 + a . b) avoids acos and sin.
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + cosine}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const Quaternion d = Conjugate(a.Normalized()) * b.Normalized();
    const float s = Vector3{d.x, d.y, d.z}.Magnitude();
    return 2.0f * Mathf::Atan2(s, Mathf::Abs(d.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {
        b = Negated(b);
        cosine = -cosine;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly the same rotation: sin(angle) is too small to divide by.
    if (cosine < 0.9995f) {
        const float angle = Mathf::Acos(cosine);
        const float sine = Mathf::Sin(angle);
        wa = Mathf::Sin((1.0f - t) * angle) / sine;
        wb = Mathf::Sin(t * angle) / sine;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) {
        b = Negated(b);
    }
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegreesDelta >= angle) {
        return to;
    }
    // A negative delta turns away, but no further than the opposite rotation.
    const float t = Mathf::Max(maxDegreesDelta / angle, (angle - 180.0f) / angle);
    return SlerpUnclamped(from, to, t);
}

} // namespace engine
