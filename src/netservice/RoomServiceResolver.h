#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace netservice {

struct ServerAddress {
    std::string host;
    uint16_t port = 0;
};

// Where the game's online mode finds the room service. The app fills the
// slot at start-up (a configured address, or a server it starts inside the
// game) and empties it on the way out; the game only asks, so it never
// depends on the server. Main thread only.
using RoomServiceResolver = std::function<std::optional<ServerAddress>()>;

void SetRoomServiceResolver(RoomServiceResolver resolver);
// The room service's address; nullopt, logged, when no resolver is set or
// the resolver cannot give one.
std::optional<ServerAddress> ResolveRoomService();

} // namespace netservice
