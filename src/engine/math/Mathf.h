#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace engine {

// Scalar helpers of the engine. Angles are degrees unless a name says radians;
// Sin/Cos/Tan/Asin/Acos/Atan/Atan2 work in radians.
namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
// A practical "close to zero" for float game values, not the smallest
// subnormal: comparisons against it are meant to absorb rounding noise.
inline constexpr float Epsilon = 1e-6f;

constexpr float Abs(float v) {
    return v < 0.0f ? -v : v;
}
constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
constexpr float Max(float a, float b) {
    return a > b ? a : b;
}
// The int forms take only ints, so Clamp(someFloat, 0, 1) picks the float one
// instead of being ambiguous.
template <std::same_as<int> Int> constexpr Int Abs(Int v) {
    return v < 0 ? -v : v;
}
template <std::same_as<int> Int> constexpr Int Min(Int a, Int b) {
    return a < b ? a : b;
}
template <std::same_as<int> Int> constexpr Int Max(Int a, Int b) {
    return a > b ? a : b;
}
// 1 for zero and positive values (including +0 and -0), -1 below zero.
constexpr float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

constexpr float Clamp(float v, float min, float max) {
    return v < min ? min : (v > max ? max : v);
}
template <std::same_as<int> Int> constexpr Int Clamp(Int v, Int min, Int max) {
    return v < min ? min : (v > max ? max : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// t is clamped to 0..1.
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
// Where v lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Steps current toward target by at most maxDelta; never overshoots.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

// Equal within a relative tolerance of 1e-6, with Epsilon as the floor near zero.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <= Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon);
}

inline float Sqrt(float v) {
    return std::sqrt(v);
}
inline float Sin(float radians) {
    return std::sin(radians);
}
inline float Cos(float radians) {
    return std::cos(radians);
}
inline float Tan(float radians) {
    return std::tan(radians);
}
inline float Asin(float v) {
    return std::asin(Clamp(v, -1.0f, 1.0f));
}
// The argument is clamped to -1..1 so rounding noise never yields NaN.
inline float Acos(float v) {
    return std::acos(Clamp(v, -1.0f, 1.0f));
}
inline float Atan(float v) {
    return std::atan(v);
}
inline float Atan2(float y, float x) {
    return std::atan2(y, x);
}
inline float Pow(float base, float exponent) {
    return std::pow(base, exponent);
}
inline float Exp(float v) {
    return std::exp(v);
}
inline float Log(float v) {
    return std::log(v);
}
inline float Floor(float v) {
    return std::floor(v);
}
inline float Ceil(float v) {
    return std::ceil(v);
}

// Float to int saturating at the int range; NaN gives 0. Expects an integral value.
inline int SaturateToInt(float integral) {
    if (std::isnan(integral)) {
        return 0;
    }
    if (integral >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (integral < -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(integral);
}

inline int FloorToInt(float v) {
    return SaturateToInt(std::floor(v));
}
inline int CeilToInt(float v) {
    return SaturateToInt(std::ceil(v));
}

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), independent of the FPU rounding mode.
inline float Round(float v) {
    float r = std::round(v);
    // r - v is exact for every float, so this catches true halves only.
    if (std::fabs(r - v) == 0.5f) {
        r = 2.0f * std::round(v * 0.5f);
    }
    return r;
}
inline int RoundToInt(float v) {
    return SaturateToInt(Round(v));
}

// Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3); for the
// time texts. std::round is exact, unlike floor(v + 0.5), which turns the
// float just below 0.5 into 1.
inline double RoundHalfAwayFromZero(double v) {
    return std::round(v);
}

// t wrapped into 0..length; 0 for a length that is not positive.
inline float Repeat(float t, float length) {
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Shortest signed difference target - current in degrees, in -180..180.
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}
// Lerp of angles in degrees along the shorter way round; t clamped.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
// MoveTowards for angles in degrees, along the shorter way round.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}

// Critically damped follow of target; reaches it in about smoothTime seconds.
// currentVelocity is the caller's state between calls. Pass Infinity as
// maxSpeed for no speed cap. A non-positive deltaTime changes nothing.
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Rational approximation of exp(-x), accurate for the x of one frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

} // namespace Mathf

} // namespace engine
