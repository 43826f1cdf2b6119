#pragma once

namespace game {

// Registers the level components so content can name them.
void RegisterLevelTypes();

} // namespace game
