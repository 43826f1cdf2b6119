/*
 * Reads the mode from PlayerPrefs on each call, so a changed value takes effect at once.
 */
#include "game/level/GameMode.h"

#include "engine/storage/PlayerPrefs.h"

namespace game {

std::string CurrentMode() {
    return engine::PlayerPrefs::GetString(kModeKey);
}

bool IsNetworkMode() {
    return CurrentMode() == kModeNetwork;
}

bool MayPauseOnFocusLoss() {
    return !IsNetworkMode();
}

} // namespace game
