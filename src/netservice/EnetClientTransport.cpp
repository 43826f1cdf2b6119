#include "netservice/EnetClientTransport.h"

#include "engine/core/Log.h"
#include "netservice/EnetInit.h"

#include <enet/enet.h>

namespace netservice {

// The server gives up on a silent peer after about this long; the client too.
constexpr enet_uint32 kTimeoutMs = 10000;

EnetClientTransport::~EnetClientTransport() {
    Close();
}

void EnetClientTransport::Close() {
    if (m_Peer != nullptr) {
        enet_peer_reset(m_Peer);
        m_Peer = nullptr;
    }
    if (m_Host != nullptr) {
        enet_host_destroy(m_Host);
        m_Host = nullptr;
    }
    m_Connected = false;
    m_Closing = false;
}

bool EnetClientTransport::Connect(const std::string& host, uint16_t port) {
    Close();
    if (!EnsureEnetInitialized()) {
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        engine::Debug::LogFormat("net: cannot resolve server host {}", host);
        return false;
    }
    address.port = port;
    m_Host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (m_Host == nullptr) {
        engine::Debug::Log("net: cannot create the client socket");
        return false;
    }
    m_Peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    if (m_Peer == nullptr) {
        Close();
        return false;
    }
    enet_peer_timeout(m_Peer, 0, kTimeoutMs, kTimeoutMs);
    return true;
}

void EnetClientTransport::Disconnect() {
    if (m_Peer != nullptr && m_Connected) {
        enet_peer_disconnect(m_Peer, 0);
        enet_host_flush(m_Host);
    }
    // Reset at once: the caller has moved on and wants no further reports.
    Close();
}

bool EnetClientTransport::Send(Channel channel, std::span<const uint8_t> bytes) {
    if (m_Peer == nullptr || !m_Connected) {
        return false;
    }
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) {
        return false;
    }
    if (enet_peer_send(m_Peer, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetClientTransport::Flush() {
    if (m_Host != nullptr) {
        enet_host_flush(m_Host);
    }
}

void EnetClientTransport::Poll(TransportSink& sink) {
    if (m_Host == nullptr) {
        return;
    }
    ENetEvent event{};
    // One service call sends what is queued and reads the socket dry; what
    // it read waits in the host, so the rest costs no further system calls.
    int got = enet_host_service(m_Host, &event, 0);
    while (got > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            m_Connected = true;
            sink.OnTransportConnected();
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const auto channel = static_cast<Channel>(event.channelID);
            sink.OnTransportReceived(
                channel, std::span<const uint8_t>(event.packet->data, event.packet->dataLength));
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            // A connect attempt that fails also ends here, with no data.
            const bool timedOut = m_Connected && event.data == 0;
            m_Peer = nullptr;
            Close();
            sink.OnTransportDisconnected(timedOut);
            return;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        if (m_Host == nullptr) {
            return; // the sink disconnected
        }
        got = enet_host_check_events(m_Host, &event);
    }
    enet_host_flush(m_Host);
}

} // namespace netservice
