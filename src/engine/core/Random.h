#pragma once

#include <cstdint>

namespace engine {

// The one seedable generator of the game, so a run can be replayed.
// xoshiro128** underneath: small state, same numbers on every platform.
class Random {
public:
    static void InitState(uint32_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1], both ends included.
    static float Value();

private:
    static uint32_t Next();
};

} // namespace engine
