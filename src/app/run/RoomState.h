#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The online room as this game sees it, for the state dump and the
// timeline's waits: null before the game made its link to the room
// service, else {"connected", "inLobby", "room" (name or null), "master"
// (nickname or null), "players" (nicknames, the own included), "bodies"
// (the level's player bodies: "player" nickname, "mine", "skin",
// "position", "fromSpawn" metres from the level's spawn point)}.
nlohmann::json RoomState();

} // namespace app
