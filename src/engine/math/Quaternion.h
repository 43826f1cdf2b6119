#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// A rotation as a unit quaternion in the world's left-handed, y-up frame.
// Positive angles about an axis turn clockwise seen from the axis tip:
// AngleAxis(90, Up) * Forward == Right, Euler(-90, 0, 0) * Forward == Up.
// Angles are degrees.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Unit length; identity for a (near) zero quaternion.
    Quaternion Normalized() const {
        const float length = Mathf::Sqrt(Dot(*this, *this));
        if (length < Mathf::Epsilon) {
            return Identity();
        }
        return {x / length, y / length, z / length, w / length};
    }
    // The opposite rotation; identity for a zero quaternion.
    static constexpr Quaternion Inverse(Quaternion q) {
        const float sqrLength = Dot(q, q);
        if (sqrLength == 0.0f) {
            return Identity();
        }
        return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
    }

    // Rotation by angle degrees about axis (any length; zero gives identity).
    static Quaternion AngleAxis(float angle, Vector3 axis) {
        const Vector3 unit = axis.Normalized();
        if (unit.SqrMagnitude() == 0.0f) {
            return Identity();
        }
        const float half = angle * Mathf::Deg2Rad * 0.5f;
        const float s = Mathf::Sin(half);
        return {unit.x * s, unit.y * s, unit.z * s, Mathf::Cos(half)};
    }
    // The angle in degrees (0..360) and unit axis of this rotation; the axis is
    // Right when the angle is 0.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    // Rotation by z degrees about Forward, then x about Right, then y about Up.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The angles that Euler() takes to make this rotation, each in [0, 360).
    Vector3 EulerAngles() const;

    // The rotation whose forward axis points along forward and whose up axis is
    // as close to up as possible. Identity for a zero forward; when forward is
    // parallel to up, the shortest turn from world forward to forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // The shortest turn that takes direction from onto direction to; for
    // opposite directions a half turn, about up where that is possible.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // Angle in degrees (0..180) of the turn from a to b.
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation along the shortest arc (q and -q are the same
    // rotation); t is clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalized linear interpolation along the shortest arc; t clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Turns from toward to by at most maxDegreesDelta; returns to once within reach.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

// a * b is the rotation that applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v rotated by q (q assumed unit length).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part: two cross products.
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// Approximate: the same rotation when |Dot(a, b)| > 1 - 1e-6 (q and -q are
// equal), which is within about 0.16 degrees.
constexpr bool operator==(Quaternion a, Quaternion b) {
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}

} // namespace engine
