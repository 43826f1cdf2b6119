#pragma once

namespace game {

// Registers the parkour component types with the content registry.
void RegisterParkourTypes();

} // namespace game
