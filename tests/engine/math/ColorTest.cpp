/*
 * Checks colour blending with clamped and unclamped t, and an equality that forgives tiny
 * differences but still compares alpha.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace engine {
namespace {

static_assert(std::is_trivially_copyable_v<Color> && std::is_aggregate_v<Color>);

TEST(ColorBlend, LerpClampsAndBlendsAlphaToo) {
    const Color from{0, 0.5f, 1, 0};
    const Color to{1, 0.5f, 0, 1};
    EXPECT_TRUE(Color::Lerp(from, to, 0.25f) == (Color{0.25f, 0.5f, 0.75f, 0.25f}));
    EXPECT_TRUE(Color::Lerp(from, to, 4) == to);
    EXPECT_TRUE(Color::Lerp(from, to, -1) == from);
    // t = 2 extrapolates red, green and blue to 2; alpha stays 1 because both ends have 1.
    EXPECT_TRUE(Color::LerpUnclamped(Color::Black(), Color::White(), 2) == (Color{2, 2, 2, 1}));
    EXPECT_TRUE(Color::Clear() != Color::Black()); // differ in alpha only
    // The reds differ by 5e-6, inside the tolerance of ==.
    EXPECT_TRUE((Color{0.1f, 0.2f, 0.3f, 1} == Color{0.100005f, 0.2f, 0.3f, 1}));
}

} // namespace
} // namespace engine
