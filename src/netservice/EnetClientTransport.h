/*
 * Keeps one ENet link's state: Connect() creates host and peer, Poll() turns ENet events into sink
 * calls, and destruction, Disconnect() and a disconnect event all end in Close().
 */
#pragma once

#include "netservice/ClientTransport.h"

struct _ENetHost;
struct _ENetPeer;

namespace netservice {

// The client side of the UDP link, one ENet host with one peer.
class EnetClientTransport final : public ClientTransport {
public:
    EnetClientTransport() = default;
    ~EnetClientTransport() override;
    EnetClientTransport(const EnetClientTransport&) = delete;
    EnetClientTransport& operator=(const EnetClientTransport&) = delete;

    bool Connect(const std::string& host, uint16_t port) override;
    void Disconnect() override;
    bool Send(Channel channel, std::span<const uint8_t> bytes) override;
    void Poll(TransportSink& sink) override;
    void Flush() override;

private:
    void Close();

    _ENetHost* m_Host = nullptr;
    _ENetPeer* m_Peer = nullptr;
    // Set by ENet's connect event in Poll(), not by Connect(); Send() returns false until then.
    bool m_Connected = false;
    bool m_Closing = false;
};

} // namespace netservice
