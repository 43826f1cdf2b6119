#pragma once

#include "server/LobbyDirectory.h"
#include "server/RoomServer.h"
#include "server/ServerConfig.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace server {

struct ListenOptions {
    std::string address = "127.0.0.1";        // loopback unless told otherwise
    uint16_t port = netservice::kDefaultPort; // 0: any free port
    size_t maxPeers = 1024;
    // ENet peers (connected or connecting) from one IP address at once.
    size_t peersPerAddress = 32;
    ServerConfig config;
};

// parkour-server's loop: one ENet host around the room logic.
class EnetServer final : private ServerOutput {
public:
    // Binds the socket; nullptr (with a log line) when it cannot.
    static std::unique_ptr<EnetServer> Create(const ListenOptions& options);
    ~EnetServer();
    EnetServer(const EnetServer&) = delete;
    EnetServer& operator=(const EnetServer&) = delete;

    const std::string& Host() const { return m_HostName; }
    uint16_t Port() const { return m_Port; }

    // Serves until stop is set; waits at most waitMs for traffic per turn.
    void Run(const std::atomic<bool>& stop, int waitMs = 2);
    // One turn of Run, for callers with their own loop.
    void Step(int waitMs);

    // The same loop on a thread of its own, for the embedded server.
    void StartThread();
    void StopThread();
    std::thread::native_handle_type ThreadHandle() { return m_Thread.native_handle(); }

    // Read only from the serving thread, or after StopThread().
    const RoomServer& Rooms() const { return m_Rooms; }
    // Datagrams refused before ENet parsed them.
    uint64_t DroppedDatagrams() const { return m_DroppedDatagrams; }
    // Peers disconnected for not taking what was sent to them.
    uint64_t SlowPeersDropped() const { return m_SlowPeersDropped; }

private:
    explicit EnetServer(const ListenOptions& options);

    void Send(std::span<const PeerId> peers, netservice::Channel channel,
              std::span<const uint8_t> bytes) override;
    void Close(PeerId peer) override;
    void LimitHalfOpenPeers();
    // Drops the peers whose queue overflowed during the last room call.
    void DropOverfullPeers();

    InMemoryLobbyDirectory m_Directory;
    RoomServer m_Rooms;
    _ENetHost* m_Host = nullptr;
    std::string m_HostName;
    uint16_t m_Port = 0;
    struct Link {
        _ENetPeer* peer = nullptr;
        size_t queued = 0; // bytes handed to ENet; an upper bound of what it holds
    };
    std::unordered_map<PeerId, Link> m_Peers;
    std::vector<PeerId> m_Overfull;
    size_t m_QueueBudget = 0;
    uint64_t m_SlowPeersDropped = 0;
    PeerId m_NextPeer = 1;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    uint64_t m_DroppedDatagrams = 0;
    uint32_t m_HandshakeMs = 5000;
};

} // namespace server
