#include "server/EnetServer.h"

#include "engine/core/Log.h"
#include "netservice/EnetInit.h"

#include <enet/enet.h>

#include <chrono>

namespace server {

namespace {

// A peer that stops answering is dropped after about this long.
constexpr enet_uint32 kPeerTimeoutMs = 10000;

double Now() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

PeerId IdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}

} // namespace

EnetServer::EnetServer(const ListenOptions& options)
    : m_Rooms(options.config, *this, m_Directory) {}

std::unique_ptr<EnetServer> EnetServer::Create(const ListenOptions& options) {
    if (!netservice::EnsureEnetInitialized()) {
        return nullptr;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options.address.c_str()) != 0 &&
        enet_address_set_host(&address, options.address.c_str()) != 0) {
        engine::Debug::LogFormat("server: cannot use listen address {}", options.address);
        return nullptr;
    }
    address.port = options.port;
    std::unique_ptr<EnetServer> server(new EnetServer(options));
    server->m_Host = enet_host_create(&address, options.maxPeers, netservice::kChannelCount, 0, 0);
    if (server->m_Host == nullptr) {
        engine::Debug::LogFormat("server: cannot listen on {}:{} (in use?)", options.address,
                                 options.port);
        return nullptr;
    }
    ENetAddress bound{};
    if (enet_socket_get_address(server->m_Host->socket, &bound) == 0) {
        server->m_Port = bound.port;
    } else {
        server->m_Port = options.port;
    }
    server->m_HostName = options.address;
    return server;
}

EnetServer::~EnetServer() {
    StopThread();
    if (m_Host != nullptr) {
        enet_host_destroy(m_Host);
    }
}

void EnetServer::Step(int waitMs) {
    ENetEvent event{};
    int got = enet_host_service(m_Host, &event, static_cast<enet_uint32>(waitMs));
    while (got > 0) {
        const double now = Now();
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = m_NextPeer++;
            event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
            enet_peer_timeout(event.peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
            m_Peers[id] = event.peer;
            m_Rooms.OnConnected(id, now);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const PeerId id = IdOf(event.peer);
            if (id != 0 && event.channelID < netservice::kChannelCount) {
                m_Rooms.OnReceived(
                    id, static_cast<netservice::Channel>(event.channelID),
                    std::span<const uint8_t>(event.packet->data, event.packet->dataLength), now);
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const PeerId id = IdOf(event.peer);
            event.peer->data = nullptr;
            if (id != 0) {
                m_Peers.erase(id);
                m_Rooms.OnDisconnected(id);
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        got = enet_host_check_events(m_Host, &event);
    }
    m_Rooms.Tick(Now());
    enet_host_flush(m_Host);
}

void EnetServer::Run(const std::atomic<bool>& stop, int waitMs) {
    while (!stop.load(std::memory_order_relaxed)) {
        Step(waitMs);
    }
}

void EnetServer::StartThread() {
    m_Stop = false;
    m_Thread = std::thread([this] { Run(m_Stop); });
}

void EnetServer::StopThread() {
    if (m_Thread.joinable()) {
        m_Stop = true;
        m_Thread.join();
    }
}

void EnetServer::Send(std::span<const PeerId> peers, netservice::Channel channel,
                      std::span<const uint8_t> bytes) {
    const enet_uint32 flags =
        channel == netservice::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    // One packet for all receivers; ENet counts its references.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) {
        return;
    }
    for (PeerId id : peers) {
        auto it = m_Peers.find(id);
        if (it != m_Peers.end()) {
            enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet);
        }
    }
    if (packet->referenceCount == 0) {
        enet_packet_destroy(packet);
    }
}

void EnetServer::Close(PeerId id) {
    auto it = m_Peers.find(id);
    if (it == m_Peers.end()) {
        return;
    }
    it->second->data = nullptr; // the room logic has forgotten it already
    enet_peer_disconnect_later(it->second, 0);
    m_Peers.erase(it);
}

} // namespace server
