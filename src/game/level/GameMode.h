#pragma once

#include <string>

namespace game {

// The stored game mode: a timed run, a free run or a multiplayer room. An
// absent or unknown value plays as a timed run.
inline constexpr const char* kModeKey = "Mode";
inline constexpr const char* kModeSingle = "single";
inline constexpr const char* kModeFreeRun = "freerun";
inline constexpr const char* kModeNetwork = "network";

std::string CurrentMode();
bool IsNetworkMode();
// Whether the game may pause itself when its window loses focus: not in an
// online room, which goes on without this player.
bool MayPauseOnFocusLoss();

} // namespace game
