/*
 * Runs a room server and its clients in one process by passing messages through two kinds of
 * queue. Client calls append to the server's m_Incoming, Pump feeds that queue to the room logic
 * in order, and replies land in each client's m_Events until its own Poll hands them to the sink.
 * A peer number of 0 marks a client that is not attached, and the server's client map holds plain
 * pointers it does not own.
 */
#include "server/LocalTransport.h"

namespace server {

using netservice::Channel;

LocalServer::LocalServer(ServerConfig config) : m_Rooms(std::move(config), *this, m_Directory) {}

LocalServer::~LocalServer() {
    // Clients may outlive the server: with the number at 0 their Send returns false before it
    // reaches for the server's queue.
    for (auto& [peer, client] : m_Clients) {
        client->m_Peer = 0;
    }
}

std::unique_ptr<LocalClientTransport> LocalServer::MakeClient() {
    return std::make_unique<LocalClientTransport>(*this);
}

void LocalServer::Attach(LocalClientTransport* client) {
    client->m_Peer = m_NextPeer++;
    m_Clients[client->m_Peer] = client;
    m_Incoming.push_back({Incoming::Type::Connect, client->m_Peer, Channel::Reliable, {}});
}

void LocalServer::Detach(LocalClientTransport* client) {
    if (client->m_Peer == 0) {
        return;
    }
    // Queued behind data the client has already sent, so the room logic still handles that data
    // before it hears of the disconnect.
    m_Incoming.push_back({Incoming::Type::Disconnect, client->m_Peer, Channel::Reliable, {}});
    m_Clients.erase(client->m_Peer);
    client->m_Peer = 0;
}

void LocalServer::Pump() {
    if (m_Pumping) {
        return;
    }
    m_Pumping = true;
    while (!m_Incoming.empty()) {
        Incoming in = std::move(m_Incoming.front());
        m_Incoming.pop_front();
        switch (in.type) {
        case Incoming::Type::Connect:
            m_Rooms.OnConnected(in.peer, m_Now);
            break;
        case Incoming::Type::Data:
            m_Rooms.OnReceived(in.peer, in.channel, in.bytes, m_Now);
            break;
        case Incoming::Type::Disconnect:
            m_Rooms.OnDisconnected(in.peer);
            break;
        }
    }
    m_Rooms.Tick(m_Now);
    m_Pumping = false;
}

void LocalServer::Send(std::span<const PeerId> peers, Channel channel,
                       std::span<const uint8_t> bytes) {
    for (PeerId peer : peers) {
        auto it = m_Clients.find(peer);
        if (it == m_Clients.end()) {
            continue;
        }
        // Each client gets its own copy, because the room logic reuses its encoding buffer for the
        // next message.
        it->second->m_Events.push_back(
            {LocalClientTransport::Event::Type::Data, channel, {bytes.begin(), bytes.end()}});
    }
}

void LocalServer::Close(PeerId peer) {
    auto it = m_Clients.find(peer);
    if (it == m_Clients.end()) {
        return;
    }
    // Added behind events already queued, so a refusal sent just before the close is still
    // delivered first.
    it->second->m_Events.push_back(
        {LocalClientTransport::Event::Type::Disconnected, Channel::Reliable, {}, false});
    it->second->m_Peer = 0;
    m_Clients.erase(it);
}

LocalClientTransport::~LocalClientTransport() {
    m_Server.Detach(this);
}

bool LocalClientTransport::Connect(const std::string&, uint16_t) {
    // A reconnect is a new peer: client 1 leaves Disconnect 1 and then Connect 2 in the server's
    // queue.
    m_Server.Detach(this);
    m_Events.clear();
    m_Server.Attach(this);
    m_Events.push_back({Event::Type::Connected, Channel::Reliable, {}});
    return true;
}

void LocalClientTransport::Disconnect() {
    m_Server.Detach(this);
    m_Events.clear();
}

void LocalClientTransport::SimulateTimeout() {
    m_Server.Detach(this);
    m_Events.clear();
    m_Events.push_back({Event::Type::Disconnected, Channel::Reliable, {}, true});
}

bool LocalClientTransport::Send(Channel channel, std::span<const uint8_t> bytes) {
    if (m_Peer == 0) {
        return false;
    }
    m_Server.m_Incoming.push_back(
        {LocalServer::Incoming::Type::Data, m_Peer, channel, {bytes.begin(), bytes.end()}});
    return true;
}

void LocalClientTransport::Poll(netservice::TransportSink& sink) {
    m_Server.Pump();
    // The sink may disconnect (clearing the queue) while it is handed events.
    while (!m_Events.empty()) {
        Event event = std::move(m_Events.front());
        m_Events.pop_front();
        switch (event.type) {
        case Event::Type::Connected:
            sink.OnTransportConnected();
            break;
        case Event::Type::Data:
            sink.OnTransportReceived(event.channel, event.bytes);
            break;
        case Event::Type::Disconnected:
            sink.OnTransportDisconnected(event.timedOut);
            // Stops here so that a Connected event queued by a sink that reconnects waits for the
            // next Poll.
            return;
        }
    }
}

} // namespace server
