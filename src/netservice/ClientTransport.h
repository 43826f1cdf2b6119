#pragma once

#include "netservice/Protocol.h"

#include <cstdint>
#include <span>
#include <string>

namespace netservice {

// What a transport reports from Poll().
class TransportSink {
public:
    virtual void OnTransportConnected() = 0;
    virtual void OnTransportReceived(Channel channel, std::span<const uint8_t> bytes) = 0;
    // The link is gone; timedOut when the other side went silent.
    virtual void OnTransportDisconnected(bool timedOut) = 0;

protected:
    ~TransportSink() = default;
};

// The client's link to one server: ENet in the game, an in-process queue in
// tests. Used from one thread; Poll() never blocks.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    // Starts connecting; false when that cannot even start (bad address).
    virtual bool Connect(const std::string& host, uint16_t port) = 0;
    virtual void Disconnect() = 0;
    // Reliable on Channel::Reliable, unreliable otherwise.
    virtual bool Send(Channel channel, std::span<const uint8_t> bytes) = 0;
    virtual void Poll(TransportSink& sink) = 0;
    // Puts what Send() queued on the wire now instead of at the next Poll();
    // a transport that delivers on Send() has nothing to do.
    virtual void Flush() {}
};

} // namespace netservice
