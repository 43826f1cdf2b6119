#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace app {

// What a headless run reports at its end: frame count, game time, scene,
// stored keys with types, the player's position, the canvases' objects, the
// online room and the log lines.
nlohmann::json BuildStateDump(const std::vector<std::string>& logLines);

} // namespace app
