#pragma once

namespace game {

// Registers the online mode's components.
void RegisterMultiplayerTypes();

} // namespace game
