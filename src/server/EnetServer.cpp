#include "server/EnetServer.h"

#include "engine/core/Log.h"
#include "netservice/EnetInit.h"
#include "netservice/Message.h"
#include "server/DatagramFilter.h"

#include <enet/enet.h>

#include <algorithm>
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

// Out-of-order and half-assembled packets a peer may keep in ENet at once.
constexpr size_t kMaxWaitingBytes = 8 * netservice::kMaxMessageBytes;

// Bytes ENet still holds for a peer: queued, or sent and not acknowledged.
size_t HeldBytes(ENetPeer* peer) {
    size_t bytes = 0;
    for (ENetList* list :
         {&peer->outgoingCommands, &peer->sentReliableCommands, &peer->sentUnreliableCommands}) {
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it)) {
            bytes += reinterpret_cast<const ENetOutgoingCommand*>(it)->fragmentLength;
        }
    }
    return bytes;
}

// The host being serviced on this thread, for ENet's intercept callback,
// which is handed only the host.
thread_local uint64_t* t_DroppedDatagrams = nullptr;

int ENET_CALLBACK InterceptDatagram(ENetHost* host, ENetEvent*) {
    static constexpr DatagramLimits kLimits{netservice::kMaxMessageBytes,
                                            netservice::kChannelCount};
    const DatagramVerdict verdict = CheckDatagram(
        std::span<const uint8_t>(host->receivedData, host->receivedDataLength), kLimits);
    if (verdict == DatagramVerdict::Accept) {
        return 0;
    }
    if (t_DroppedDatagrams != nullptr && ++*t_DroppedDatagrams <= 20) {
        engine::Debug::LogFormat("server: dropped a malformed datagram ({} bytes, reason {})",
                                 host->receivedDataLength, static_cast<int>(verdict));
    }
    return 1; // taken: ENet never parses it
}

} // namespace

namespace {

// The serving thread never hashes: a check of a few milliseconds there is
// a few milliseconds of lag for every player.
ServerConfig WithPasswordThreads(ServerConfig config) {
    config.passwordThreads = std::max<size_t>(config.passwordThreads, 2);
    return config;
}

} // namespace

EnetServer::EnetServer(const ListenOptions& options)
    : m_Rooms(WithPasswordThreads(options.config), *this, m_Directory) {}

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
    ENetHost* host = server->m_Host;
    host->intercept = InterceptDatagram;
    // ENet's own defaults are 32 MiB for both; the protocol needs far less.
    host->maximumPacketSize = netservice::kMaxServerMessageBytes;
    host->maximumWaitingData = kMaxWaitingBytes;
    host->duplicatePeers = std::max<size_t>(1, options.peersPerAddress);
    server->m_HandshakeMs = static_cast<enet_uint32>(options.config.handshakeSeconds * 1000);
    server->m_QueueBudget = options.config.maxQueuedBytesPerPeer;
    return server;
}

EnetServer::~EnetServer() {
    StopThread();
    if (m_Host != nullptr) {
        enet_host_destroy(m_Host);
    }
}

void EnetServer::LimitHalfOpenPeers() {
    // ENet's own handshake (connect, verify, acknowledge) waits up to 30 s
    // by default; a raw CONNECT that is never acknowledged keeps a slot that
    // long. Peers still in that handshake get the handshake deadline.
    for (size_t i = 0; i < m_Host->peerCount; ++i) {
        ENetPeer& peer = m_Host->peers[i];
        if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
            peer.timeoutMaximum != m_HandshakeMs) {
            enet_peer_timeout(&peer, 0, m_HandshakeMs, m_HandshakeMs);
        }
    }
}

void EnetServer::Step(int waitMs) {
    t_DroppedDatagrams = &m_DroppedDatagrams;
    LimitHalfOpenPeers();
    ENetEvent event{};
    int got = enet_host_service(m_Host, &event, static_cast<enet_uint32>(waitMs));
    while (got > 0) {
        const double now = Now();
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = m_NextPeer++;
            event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
            enet_peer_timeout(event.peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
            m_Peers[id] = Link{event.peer, 0};
            m_Rooms.OnConnected(id, now, event.peer->address.host);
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
            DropOverfullPeers();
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
    DropOverfullPeers();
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
        if (it == m_Peers.end()) {
            continue;
        }
        Link& link = it->second;
        if (link.queued + bytes.size() > m_QueueBudget) {
            link.queued = HeldBytes(link.peer); // the running sum forgets acknowledgements
            if (link.queued + bytes.size() > m_QueueBudget) {
                m_Overfull.push_back(id);
                continue;
            }
        }
        if (enet_peer_send(link.peer, static_cast<enet_uint8>(channel), packet) == 0) {
            link.queued += bytes.size();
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
    it->second.peer->data = nullptr; // the room logic has forgotten it already
    enet_peer_disconnect_later(it->second.peer, 0);
    m_Peers.erase(it);
}

void EnetServer::DropOverfullPeers() {
    // Forgetting a peer sends to its room, which may overflow another queue.
    while (!m_Overfull.empty()) {
        const PeerId id = m_Overfull.back();
        m_Overfull.pop_back();
        auto it = m_Peers.find(id);
        if (it == m_Peers.end()) {
            continue;
        }
        ENetPeer* peer = it->second.peer;
        m_Peers.erase(it);
        peer->data = nullptr;
        ++m_SlowPeersDropped;
        if (m_SlowPeersDropped <= 20) {
            engine::Debug::LogFormat("server: disconnecting peer {}: more than {} bytes queued "
                                     "for it (maxQueuedBytesPerPeer)",
                                     id, m_QueueBudget);
        }
        m_Rooms.OnDisconnected(id);
        // At once: what was queued for it is freed now, not after a timeout.
        enet_peer_disconnect_now(peer, 0);
    }
}

} // namespace server
