#pragma once

namespace app {

// Registers every component type of every module, so content can name them.
void RegisterAllTypes();

} // namespace app
