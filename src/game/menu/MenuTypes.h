#pragma once

namespace game {

// Registers the menu's components.
void RegisterMenuTypes();

} // namespace game
