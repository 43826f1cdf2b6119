/*
 * Combines contact directions as bits with | and tests them with HasFlag, so one value can report
 * several at once.
 */
#pragma once

#include <cstdint>

namespace engine {

// Where a capsule move touched something, relative to the capsule.
enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
// One shared bit is enough: Sides | Below (5) matches Below (4), and passing None as flag always
// gives false.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (flags & flag) != CollisionFlags::None;
}

} // namespace engine
