#include "engine/math/Vector3.h"

namespace engine {

namespace {

constexpr float kMinLength = 1e-5f;
// Below this sine two unit directions count as parallel or opposite.
constexpr float kParallelSine = 1e-6f;

// The unit direction from toward to in their common plane, at right angles
// to from; sine is the sine of the angle between them.
Vector3 TurnDirection(Vector3 from, Vector3 to, float cosine, float sine) {
    if (sine < kParallelSine) {
        return Vector3::Orthogonal(from);
    }
    return (to - from * cosine) / sine;
}

} // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    if (lengthA < kMinLength || lengthB < kMinLength) {
        // No direction to turn from or to.
        return LerpUnclamped(a, b, t);
    }
    const Vector3 from = a / lengthA;
    const Vector3 to = b / lengthB;
    const float cosine = Dot(from, to);
    const float sine = Cross(from, to).Magnitude();
    const float length = lengthA + (lengthB - lengthA) * t;
    if (sine < kParallelSine && cosine > 0.0f) {
        return LerpUnclamped(from, to, t).Normalized() * length;
    }
    const float angle = Mathf::Atan2(sine, cosine) * t;
    const Vector3 side = TurnDirection(from, to, cosine, sine);
    return (from * Mathf::Cos(angle) + side * Mathf::Sin(angle)) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lengthCurrent = current.Magnitude();
    const float lengthTarget = target.Magnitude();
    if (lengthCurrent < kMinLength || lengthTarget < kMinLength) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 from = current / lengthCurrent;
    const Vector3 to = target / lengthTarget;
    const float cosine = Dot(from, to);
    const float sine = Cross(from, to).Magnitude();
    const float angle = Mathf::Atan2(sine, cosine);
    const float length = Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitudeDelta);
    if (maxRadiansDelta >= angle) {
        if (length == lengthTarget) {
            return target;
        }
        return to * length;
    }
    if (sine < kParallelSine && cosine > 0.0f) {
        return from * length;
    }
    // A negative delta turns away from target, but no further than opposite it.
    const float step = Mathf::Max(maxRadiansDelta, angle - Mathf::PI);
    const Vector3 side = TurnDirection(from, to, cosine, sine);
    return (from * Mathf::Cos(step) + side * Mathf::Sin(step)) * length;
}

} // namespace engine
