#pragma once

#include "server/EmbeddedServer.h"

#include <optional>
#include <string>

namespace server {

// Where the game's online mode finds the room service: the address given
// with --server, or else a server started inside the game on first use and
// kept for the rest of the run, so the online mode works on one machine.
class RoomServiceEndpoint {
public:
    // "HOST:PORT"; false (logged) when malformed, and nothing changes.
    static bool Configure(const std::string& hostPort);
    // The configured address, or the embedded server's (started now if it
    // is not running); nullopt, logged, when it cannot start.
    static std::optional<ServerAddress> Resolve();
    static bool EmbeddedRunning();
    // Forgets the configuration and stops the embedded server.
    static void Reset();
};

} // namespace server
