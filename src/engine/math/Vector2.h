#pragma once

#include "engine/core/Assert.h"
#include "engine/math/Mathf.h"

namespace engine {

// A 2D vector: screen points, touch deltas, look angles (pitch, yaw), move input.
struct Vector2 {
    float x = 0;
    float y = 0;

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Right() { return {1, 0}; }
    static constexpr Vector2 Left() { return {-1, 0}; }

    float& operator[](int i) {
        PARKOUR_ASSERT(i >= 0 && i < 2, "Vector2 index out of range");
        return i == 0 ? x : y;
    }
    float operator[](int i) const {
        PARKOUR_ASSERT(i >= 0 && i < 2, "Vector2 index out of range");
        return i == 0 ? x : y;
    }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; zero for lengths below 1e-5.
    Vector2 Normalized() const {
        const float length = Magnitude();
        if (length > 1e-5f) {
            return {x / length, y / length};
        }
        return {0, 0};
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) {
        return Vector2{a.x - b.x, a.y - b.y}.Magnitude();
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // t is clamped to 0..1.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps current toward target by at most maxDistanceDelta; never overshoots.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        const Vector2 delta{target.x - current.x, target.y - current.y};
        const float sqrDistance = delta.SqrMagnitude();
        if (sqrDistance == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        const float step = maxDistanceDelta / Mathf::Sqrt(sqrDistance);
        return {current.x + delta.x * step, current.y + delta.y * step};
    }
    // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
    static float Angle(Vector2 from, Vector2 to) {
        if (from.SqrMagnitude() * to.SqrMagnitude() < 1e-30f) {
            return 0.0f;
        }
        const float cross = from.x * to.y - from.y * to.x;
        // atan2 keeps small and near-180 angles precise where acos would not.
        return Mathf::Atan2(Mathf::Abs(cross), Dot(from, to)) * Mathf::Rad2Deg;
    }
    // Angle from -> to in degrees, positive counter-clockwise (toward +y from +x).
    static float SignedAngle(Vector2 from, Vector2 to) {
        const float angle = Angle(from, to);
        return from.x * to.y - from.y * to.x >= 0.0f ? angle : -angle;
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Shortens v to at most maxLength; shorter vectors are unchanged.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        const float sqrLength = v.SqrMagnitude();
        if (sqrLength > maxLength * maxLength) {
            const float scale = maxLength / Mathf::Sqrt(sqrLength);
            return {v.x * scale, v.y * scale};
        }
        return v;
    }
    // The mirror of direction at the line whose normal is normal (unit length).
    static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) {
        const float d = -2.0f * Dot(normal, direction);
        return {direction.x + d * normal.x, direction.y + d * normal.y};
    }
    // direction turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 direction) {
        return {-direction.y, direction.x};
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(Vector2 v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(Vector2 v, float s) {
    return {v.x / s, v.y / s};
}
// Approximate: equal when the squared length of the difference is below 1e-10.
constexpr bool operator==(Vector2 a, Vector2 b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !(a == b);
}

} // namespace engine
