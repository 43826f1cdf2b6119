#pragma once

namespace game {

// Registers the player components.
void RegisterPlayerTypes();

} // namespace game
