/*
 * Picks the address the online mode connects to. Configure stores a parsed address, which Resolve
 * prefers; without one, Resolve starts an embedded server and reuses it on later calls. Both live
 * in one function-local static, used here without a lock.
 */
#include "server/RoomServiceEndpoint.h"

#include "engine/core/Log.h"

#include <memory>

namespace server {
namespace {

struct Endpoint {
    std::optional<ServerAddress> configured;
    std::unique_ptr<EmbeddedServer> embedded;
};

Endpoint& State() {
    static Endpoint state;
    return state;
}

} // namespace

bool RoomServiceEndpoint::Configure(const std::string& hostPort) {
    std::optional<ServerAddress> address = ParseServerAddress(hostPort);
    if (!address) {
        engine::Debug::LogFormat("--server wants HOST:PORT, not \"{}\"", hostPort);
        return false;
    }
    // Reached only after a successful parse, so malformed text keeps the earlier address.
    State().configured = std::move(address);
    return true;
}

std::optional<ServerAddress> RoomServiceEndpoint::Resolve() {
    Endpoint& state = State();
    if (state.configured) {
        return state.configured;
    }
    // A failed start leaves this null, so the next Resolve tries again.
    if (!state.embedded) {
        state.embedded = StartEmbeddedServer();
        if (!state.embedded) {
            engine::Debug::Log("the room service could not start inside the game");
            return std::nullopt;
        }
    }
    return ServerAddress{state.embedded->Host(), state.embedded->Port()};
}

bool RoomServiceEndpoint::EmbeddedRunning() {
    return State().embedded != nullptr;
}

void RoomServiceEndpoint::Reset() {
    State().configured.reset();
    State().embedded.reset();
}

} // namespace server
