/*
 * Produces the game's random numbers from four shared words of state. InitState fills them from a
 * seed, Next steps them, and Range and Value map one step each to the wanted interval.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

// The state must not be all zero: the generator would then return 0 forever.
uint32_t g_State[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x0badf00du};

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t SplitMix(uint32_t& x) {
    uint32_t z = (x += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

} // namespace

void Random::InitState(uint32_t seed) {
    for (uint32_t& s : g_State) {
        // SplitMix advances the local seed by reference, so the four words differ.
        s = SplitMix(seed);
    }
}

uint32_t Random::Next() {
    const uint32_t result = Rotl(g_State[1] * 5, 7) * 9;
    const uint32_t t = g_State[1] << 9;
    g_State[2] ^= g_State[0];
    g_State[3] ^= g_State[1];
    g_State[1] ^= g_State[2];
    g_State[0] ^= g_State[3];
    g_State[2] ^= t;
    g_State[3] = Rotl(g_State[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened before subtracting, as the full int range overflows an int. With a span of 6, a draw
    // of 0x80000000 picks 3.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the bias below 2^-32 per value without a loop.
    const uint64_t pick = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(pick));
}

float Random::Value() {
    // 24 bits over 2^24 - 1 so both 0 and 1 are reachable.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace engine
