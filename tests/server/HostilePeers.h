#pragma once

// Rogue clients for attack tests: plain ENet hosts bound to a loopback
// address of their own (127.0.0.2 and up reach 127.0.0.1 on Linux), so the
// per-address limits see them apart from the playing client.
#include "netservice/EnetInit.h"
#include "netservice/Message.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace servertest {

// How many times the attacks repeat: 1 in the default run, more in the long one.
inline int AttackScale() {
    const char* scale = std::getenv("PARKOUR_ATTACK_SCALE");
    const int n = scale != nullptr ? std::atoi(scale) : 1;
    return n > 0 ? n : 1;
}

class RawHost {
public:
    RawHost(const char* bindIp, uint16_t serverPort, size_t peers) {
        netservice::EnsureEnetInitialized();
        ENetAddress bind{};
        enet_address_set_host_ip(&bind, bindIp);
        bind.port = 0;
        m_Host = enet_host_create(&bind, peers, netservice::kChannelCount, 0, 0);
        enet_address_set_host_ip(&m_Server, "127.0.0.1");
        m_Server.port = serverPort;
    }
    ~RawHost() {
        if (m_Host != nullptr) {
            enet_host_destroy(m_Host);
        }
    }
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    bool Valid() const { return m_Host != nullptr; }
    // Starts one more ENet connection; its index in Peers().
    ENetPeer* Connect() {
        ENetPeer* peer = enet_host_connect(m_Host, &m_Server, netservice::kChannelCount, 0);
        if (peer != nullptr) {
            m_Peers.push_back(peer);
        }
        return peer;
    }
    // Handles ENet traffic for up to waitMs; counts connects, drops and messages.
    void Service(int waitMs = 0) {
        ENetEvent event{};
        int got = enet_host_service(m_Host, &event, static_cast<enet_uint32>(waitMs));
        while (got > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                ++connected;
                event.peer->data = reinterpret_cast<void*>(1);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (event.peer->data != nullptr) {
                    ++disconnected;
                    event.peer->data = nullptr;
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                receivedBytes += event.packet->dataLength;
                if (auto m = netservice::DecodeMessage(
                        std::span<const uint8_t>(event.packet->data, event.packet->dataLength),
                        netservice::Sender::Server)) {
                    received.push_back(std::move(*m));
                } else {
                    ++undecodable;
                }
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
            got = enet_host_check_events(m_Host, &event);
        }
    }
    // Sends what is queued without reading the socket: nothing received is
    // acknowledged, as from a peer that has stopped reading.
    void Flush() { enet_host_flush(m_Host); }
    void Send(ENetPeer* peer, const nlohmann::json& message) {
        std::vector<uint8_t> bytes;
        netservice::EncodeMessage(message, bytes);
        enet_peer_send(peer, 0,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    void Hello(ENetPeer* peer, const std::string& nick = "rogue") {
        nlohmann::json hello = netservice::MakeMessage(netservice::MessageKind::Hello);
        hello["pv"] = netservice::kProtocolVersion;
        hello["reg"] = "eu";
        hello["ver"] = "1.99";
        hello["nick"] = nick;
        Send(peer, hello);
    }
    // A datagram as a connected peer would send it, commands written by the caller.
    void SendRaw(const ENetPeer* peer, const std::vector<uint8_t>& commands) {
        const uint16_t field = static_cast<uint16_t>(
            peer->outgoingPeerID | (peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
            ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
        std::vector<uint8_t> datagram(4 + commands.size());
        datagram[0] = static_cast<uint8_t>(field >> 8);
        datagram[1] = static_cast<uint8_t>(field);
        std::copy(commands.begin(), commands.end(), datagram.begin() + 4);
        ENetBuffer buffer{datagram.data(), datagram.size()};
        enet_socket_send(m_Host->socket, &m_Server, &buffer, 1);
    }
    size_t CountKind(netservice::MessageKind kind, int code = -1) const {
        size_t n = 0;
        for (const auto& m : received) {
            if (m.kind == kind && (code < 0 || m.body.value("c", -1) == code)) {
                ++n;
            }
        }
        return n;
    }
    const std::vector<ENetPeer*>& Peers() const { return m_Peers; }

    int connected = 0;
    int disconnected = 0;
    size_t receivedBytes = 0;
    size_t undecodable = 0; // messages a client would have refused
    std::vector<netservice::Message> received;

private:
    ENetHost* m_Host = nullptr;
    ENetAddress m_Server{};
    std::vector<ENetPeer*> m_Peers;
};

} // namespace servertest
