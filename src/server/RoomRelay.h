#pragma once

#include "netservice/RelayMessage.h"
#include "server/Room.h"
#include "server/ServerConfig.h"
#include "server/ServerOutput.h"
#include "server/ServerStats.h"

#include <cstdint>
#include <vector>

namespace server {

// The relay path of the room server: calls, events and streams are checked
// against the sender's room and passed on from their bytes. Its buffers are
// reused, so a relayed message allocates nothing (a buffered call keeps a
// copy of its own).
class RoomRelay {
public:
    RoomRelay(const ServerConfig& config, ServerOutput& output, ServerStats& stats);
    RoomRelay(const RoomRelay&) = delete;
    RoomRelay& operator=(const RoomRelay&) = delete;

    // A welcomed peer: its room (null outside one) and actor number there.
    struct Sender {
        PeerId id = 0;
        Room* room = nullptr;
        int actor = 0;
    };

    // Passes the message on; nullptr when it went, otherwise what was refused
    // (for the log). The channel is the caller's to check.
    const char* Relay(const Sender& sender, const netservice::RelayMessage& message);

private:
    const char* RelayRpc(const Sender& sender, const netservice::RelayMessage& message);
    const char* RelayEvent(const Sender& sender, const netservice::RelayMessage& message);
    const char* RelayStream(const Sender& sender, const netservice::RelayMessage& message);
    // Sends m_Encoded to the room's peers but exceptActor (0: nobody).
    void RelayToRoom(const Room& room, int exceptActor, netservice::Channel channel);

    const ServerConfig& m_Config;
    ServerOutput& m_Output;
    ServerStats& m_Stats;
    std::vector<uint8_t> m_Encoded;
    std::vector<PeerId> m_Targets;
};

} // namespace server
