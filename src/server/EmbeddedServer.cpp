/*
 * Runs an EnetServer on loopback for as long as an EmbeddedServer object lives: construction
 * starts its thread, destruction stops it. StartEmbeddedServer binds the socket first and wraps
 * only a server that could listen.
 */
#include "server/EmbeddedServer.h"

#include "engine/core/Log.h"
#include "server/EnetServer.h"

#include <charconv>

namespace server {

// Takes a non-null server. Host and port are copied from m_Server, since the parameter has been
// moved from by then.
EmbeddedServer::EmbeddedServer(std::unique_ptr<EnetServer> server)
    : m_Server(std::move(server)), m_Host(m_Server->Host()), m_Port(m_Server->Port()) {
    m_Server->StartThread();
}

EmbeddedServer::~EmbeddedServer() {
    m_Server->StopThread();
}

std::string EmbeddedServer::Address() const {
    return m_Host + ":" + std::to_string(m_Port);
}

std::unique_ptr<EmbeddedServer> StartEmbeddedServer(ServerConfig config) {
    ListenOptions options;
    options.address = "127.0.0.1";
    // Port 0 lets the system pick a free one; Create reads back the number that Address reports.
    options.port = 0;
    options.maxPeers = 64;
    options.config = std::move(config);
    std::unique_ptr<EnetServer> server = EnetServer::Create(options);
    if (!server) {
        return nullptr;
    }
    auto embedded = std::make_unique<EmbeddedServer>(std::move(server));
    engine::Debug::LogFormat("server: embedded server on {}", embedded->Address());
    return embedded;
}

// Splits at the last colon, so "::1:7000" gives host "::1" and port 7000. "host:70x" fails because
// parsing stops before the end.
std::optional<ServerAddress> ParseServerAddress(const std::string& text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    if (error != std::errc() || end != last || port == 0 || port > 65535) {
        return std::nullopt;
    }
    return ServerAddress{text.substr(0, colon), static_cast<uint16_t>(port)};
}

} // namespace server
