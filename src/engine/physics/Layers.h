#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The project's 32 layers. Numbers the engine and game code rely on are named
// here; their names live in content/layers.json.
namespace Layers {

inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kPlayer = 22;
inline constexpr int kPlayerDamage = 23;
inline constexpr int kLevelVolumes = 27;
inline constexpr int kRemotePlayers = 29;
inline constexpr int kFirstPersonView = 30;

inline constexpr uint32_t Bit(int layer) {
    return 1u << static_cast<uint32_t>(layer);
}

// Reads the layer table; false (with one log line naming the file) when it is
// missing or malformed, in which case the built-in names stay.
bool LoadTable(const std::string& path);
// Loads content/layers.json once, on first use of a lookup.
void EnsureLoaded();
// -1 for an unknown name.
int NameToLayer(std::string_view name);
// Empty for an unnamed or out-of-range layer.
const std::string& LayerToName(int layer);
// Resets to the built-in names (tests).
void ResetTable();

} // namespace Layers
} // namespace engine
