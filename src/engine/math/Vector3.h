#pragma once

#include "engine/core/Assert.h"
#include "engine/math/Mathf.h"

namespace engine {

// A 3D vector in the world's left-handed frame: x right, y up, z forward.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    float& operator[](int i) {
        PARKOUR_ASSERT(i >= 0 && i < 3, "Vector3 index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    float operator[](int i) const {
        PARKOUR_ASSERT(i >= 0 && i < 3, "Vector3 index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; zero for lengths below 1e-5.
    Vector3 Normalized() const {
        const float length = Magnitude();
        if (length > 1e-5f) {
            return {x / length, y / length, z / length};
        }
        return {0, 0, 0};
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual component formula; in our left-handed frame Cross(Right, Up) == Forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
    }
    // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
    static float Angle(Vector3 from, Vector3 to) {
        if (from.SqrMagnitude() * to.SqrMagnitude() < 1e-30f) {
            return 0.0f;
        }
        // atan2 keeps small and near-180 angles precise where acos would not.
        return Mathf::Atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
    }
    // Angle(from, to) with the sign of Dot(axis, Cross(from, to)): positive when
    // Quaternion::AngleAxis(+angle, axis) turns from toward to (about Up: toward
    // the right, clockwise seen from above). A zero sign counts as positive.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        const float angle = Angle(from, to);
        return Dot(axis, Cross(from, to)) >= 0.0f ? angle : -angle;
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // t is clamped to 0..1.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Spherical interpolation of positions about the origin: the direction
    // turns by angle, the length changes linearly. t is clamped to 0..1.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    // Steps current toward target by at most maxDistanceDelta; never overshoots.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        const Vector3 delta{target.x - current.x, target.y - current.y, target.z - current.z};
        const float sqrDistance = delta.SqrMagnitude();
        if (sqrDistance == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        const float step = maxDistanceDelta / Mathf::Sqrt(sqrDistance);
        return {current.x + delta.x * step, current.y + delta.y * step, current.z + delta.z * step};
    }
    // Turns current toward target by at most maxRadiansDelta and moves its
    // length toward target's by at most maxMagnitudeDelta. With a (near) zero
    // vector on either side it moves like MoveTowards.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // The part of v along onNormal (any length); zero for a (near) zero normal.
    static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) {
        const float sqrLength = Dot(onNormal, onNormal);
        if (sqrLength < 1e-15f) {
            return {0, 0, 0};
        }
        const float s = Dot(v, onNormal) / sqrLength;
        return {onNormal.x * s, onNormal.y * s, onNormal.z * s};
    }
    // v without its part along planeNormal.
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        const Vector3 along = Project(v, planeNormal);
        return {v.x - along.x, v.y - along.y, v.z - along.z};
    }
    // The mirror of direction at the plane whose normal is normal (unit length).
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
        const float d = -2.0f * Dot(normal, direction);
        return {direction.x + d * normal.x, direction.y + d * normal.y, direction.z + d * normal.z};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Shortens v to at most maxLength; shorter vectors are unchanged.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        const float sqrLength = v.SqrMagnitude();
        if (sqrLength > maxLength * maxLength) {
            const float scale = maxLength / Mathf::Sqrt(sqrLength);
            return {v.x * scale, v.y * scale, v.z * scale};
        }
        return v;
    }
    // A unit vector at right angles to direction, horizontal where possible:
    // Cross(Up, direction), or Cross(Right, direction) for a vertical one. The
    // way half turns go between opposite directions. Zero for a zero direction.
    static Vector3 Orthogonal(Vector3 direction) {
        const Vector3 unit = direction.Normalized();
        Vector3 side = Cross(Up(), unit);
        if (side.SqrMagnitude() < 1e-6f) {
            side = Cross(Right(), unit);
        }
        return side.Normalized();
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(Vector3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, Vector3 v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(Vector3 v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
// Approximate: equal when the squared length of the difference is below 1e-10.
constexpr bool operator==(Vector3 a, Vector3 b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}

} // namespace engine
