/*
 * Provides colour arithmetic on plain values, usable in constant expressions. The operators treat
 * alpha like the other channels and do not clamp, so results can leave the 0 to 1 range, as
 * White() + White() does with 2 in each channel.
 */
#pragma once

#include "engine/math/Mathf.h"

namespace engine {

// An RGBA colour, each channel a float from 0 to 1 (a = 1 is opaque).
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    // Alpha alone starts at 1, so a default colour is opaque black.
    float a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // The colour channels are black, so halfway from Clear() to White() is a half-transparent
    // grey, not a half-transparent white.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 1, 0, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // A t outside 0..1 extrapolates: from 0.2 to 0.6 at t = 2 gives 0.2 + 0.4 * 2 = 1.0.
    static constexpr Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    // Channel-wise blend, alpha included; t is clamped to 0..1.
    static constexpr Color Lerp(Color from, Color to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Channel-wise product, as when tinting.
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Alpha is scaled as well: Yellow() * 0.5f is (0.5, 0.5, 0, 0.5), so dimming this way also makes a
// colour more transparent.
constexpr Color operator*(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, Color c) {
    return c * s;
}
constexpr Color operator/(Color c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
// Approximate, like the vectors: the squared RGBA difference below 1e-10.
constexpr bool operator==(Color x, Color y) {
    // A difference of 0.000005 in one channel squares to 2.5e-11 and counts as equal; 0.00002
    // gives 4e-10 and does not.
    const Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}
constexpr bool operator!=(Color x, Color y) {
    return !(x == y);
}

} // namespace engine
