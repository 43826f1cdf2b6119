#pragma once

namespace game {

// Points the ad hooks' rewards at the level, HUD and menu (the hooks cannot
// link them back).
void InstallRewardSinks();

} // namespace game
