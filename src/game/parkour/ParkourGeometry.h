#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

#include <cmath>

namespace game::parkour {

// Two vectors count as equal when their difference is this short (squared).
inline constexpr float kSameVectorSqr = 1e-10f;

inline bool SameVector(engine::Vector3 a, engine::Vector3 b) {
    return (a - b).SqrMagnitude() < kSameVectorSqr;
}

// Turns v by degrees about world up; positive turns forward toward right.
inline engine::Vector3 TurnAboutUp(engine::Vector3 v, float degrees) {
    const float a = degrees * engine::Mathf::Deg2Rad;
    const float c = engine::Mathf::Cos(a);
    const float s = engine::Mathf::Sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Rounds to the nearest whole number, halves to the even neighbour.
inline float RoundHalfEven(float v) {
    return std::nearbyint(v); // the default rounding mode rounds ties to even
}

// Share of a timed move that one frame adds; a zero duration completes it.
inline float StepFraction(float deltaTime, float duration) {
    return duration > 0.0f ? deltaTime / duration : 1.0f;
}

// The "near-vertical surface" test of wall jump and wall hang.
inline bool IsNearVertical(engine::Vector3 normal) {
    return normal.y < 0.1f && normal.y > -0.1f;
}

// Motor acceleration along a wall: 0.2 when the camera looks across the
// run, maxSpeed when it looks along it (cameraDot is the dot product of the
// camera's forward and the run's look direction).
inline float WallRunAcceleration(float maxSpeed, float cameraDot) {
    const float w = RoundHalfEven(cameraDot * 10.0f);
    return engine::Mathf::Lerp(0.2f, maxSpeed, w * 0.1f);
}

// Camera roll force of one physics step of a wall run; 0 while the wall is
// within 25 degrees of straight ahead or behind.
inline float WallRunRoll(float tilt, float wallAngle, float localForwardSpeed) {
    const float v = localForwardSpeed * 0.016f;
    if (wallAngle > 25.0f) {
        return engine::Mathf::Clamp(tilt * v, 0.0f, tilt);
    }
    if (wallAngle < -25.0f) {
        return engine::Mathf::Clamp(-(tilt * v), -tilt, 0.0f);
    }
    return 0.0f;
}

} // namespace game::parkour
