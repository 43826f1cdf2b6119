#pragma once

#include "netservice/ClientTransport.h"
#include "server/LobbyDirectory.h"
#include "server/RoomServer.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace server {

class LocalClientTransport;

// A room server and its clients in one process, without sockets: every send
// is queued and delivered when a client polls, so a test decides the order of
// everything and needs no waiting. The clock is the test's.
class LocalServer final : private ServerOutput {
public:
    explicit LocalServer(ServerConfig config = {});
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    std::unique_ptr<LocalClientTransport> MakeClient();

    void SetTime(double now) { m_Now = now; }
    double Now() const { return m_Now; }
    // Hands queued client traffic to the room logic and ticks it.
    void Pump();

    RoomServer& Rooms() { return m_Rooms; }

private:
    friend class LocalClientTransport;
    struct Incoming {
        enum class Type { Connect, Data, Disconnect } type;
        PeerId peer;
        netservice::Channel channel;
        std::vector<uint8_t> bytes;
    };

    void Send(std::span<const PeerId> peers, netservice::Channel channel,
              std::span<const uint8_t> bytes) override;
    void Close(PeerId peer) override;

    void Attach(LocalClientTransport* client);
    void Detach(LocalClientTransport* client);

    InMemoryLobbyDirectory m_Directory;
    RoomServer m_Rooms;
    std::deque<Incoming> m_Incoming;
    std::map<PeerId, LocalClientTransport*> m_Clients;
    PeerId m_NextPeer = 1;
    double m_Now = 0;
    bool m_Pumping = false;
};

class LocalClientTransport final : public netservice::ClientTransport {
public:
    explicit LocalClientTransport(LocalServer& server) : m_Server(server) {}
    ~LocalClientTransport() override;
    LocalClientTransport(const LocalClientTransport&) = delete;
    LocalClientTransport& operator=(const LocalClientTransport&) = delete;

    bool Connect(const std::string& host, uint16_t port) override;
    void Disconnect() override;
    bool Send(netservice::Channel channel, std::span<const uint8_t> bytes) override;
    void Poll(netservice::TransportSink& sink) override;

    // For tests: drop the link as a network failure would (the client hears
    // a timeout, the server a disconnect).
    void SimulateTimeout();
    PeerId Peer() const { return m_Peer; }

private:
    friend class LocalServer;
    struct Event {
        enum class Type { Connected, Data, Disconnected } type;
        netservice::Channel channel;
        std::vector<uint8_t> bytes;
        bool timedOut = false;
    };

    LocalServer& m_Server;
    PeerId m_Peer = 0;
    std::deque<Event> m_Events;
};

} // namespace server
