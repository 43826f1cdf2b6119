#pragma once

#include "netservice/RoomServiceResolver.h"
#include "server/ServerConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace server {

class EnetServer;

// parkour-server inside the game: the online mode's default when no server is
// configured. Serves on 127.0.0.1 from its own thread until destroyed.
class EmbeddedServer {
public:
    explicit EmbeddedServer(std::unique_ptr<EnetServer> server);
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    const std::string& Host() const { return m_Host; }
    uint16_t Port() const { return m_Port; }
    // "127.0.0.1:port", the form --server takes.
    std::string Address() const;

private:
    std::unique_ptr<EnetServer> m_Server;
    std::string m_Host;
    uint16_t m_Port = 0;
};

// Binds 127.0.0.1 on a free port and starts serving; nullptr when it cannot.
std::unique_ptr<EmbeddedServer> StartEmbeddedServer(ServerConfig config = {});

using netservice::ServerAddress;

// Splits "HOST:PORT" (the game's --server value); nullopt when malformed.
std::optional<ServerAddress> ParseServerAddress(const std::string& text);

} // namespace server
