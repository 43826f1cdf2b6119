#pragma once

#include "netservice/Protocol.h"

#include <cstdint>
#include <span>

namespace server {

using PeerId = uint64_t;

// Where the room logic's output goes: ENet in parkour-server, queues in tests.
class ServerOutput {
public:
    // Sends the same bytes to every listed peer; reliable on Channel::Reliable.
    virtual void Send(std::span<const PeerId> peers, netservice::Channel channel,
                      std::span<const uint8_t> bytes) = 0;
    // Ends a peer's link after what was sent to it. The room logic has already
    // forgotten the peer and ignores a later disconnect report for it.
    virtual void Close(PeerId peer) = 0;

protected:
    ~ServerOutput() = default;
};

} // namespace server
