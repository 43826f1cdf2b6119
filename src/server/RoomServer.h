#pragma once

#include "netservice/Message.h"
#include "netservice/RelayMessage.h"
#include "server/LobbyDirectory.h"
#include "server/Room.h"
#include "server/ServerConfig.h"
#include "server/ServerOutput.h"
#include "server/TokenBucket.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

struct ServerStats {
    uint64_t received = 0;
    uint64_t malformed = 0;   // undecodable or out of bounds
    uint64_t refused = 0;     // well-formed but not allowed (owner, master, state)
    uint64_t rateLimited = 0; // dropped by a token bucket
    uint64_t relayed = 0;     // messages sent on to other peers, per receiver
    uint64_t kicked = 0;
};

// The lobby and room logic of parkour-server, free of sockets and clocks:
// driven by peer events with the current time in seconds, it answers through
// a ServerOutput. Single-threaded; the ENet loop and the in-process transport
// both call it from one thread.
class RoomServer {
public:
    RoomServer(ServerConfig config, ServerOutput& output, LobbyDirectory& directory);

    void OnConnected(PeerId peer, double now);
    void OnReceived(PeerId peer, netservice::Channel channel, std::span<const uint8_t> bytes,
                    double now);
    void OnDisconnected(PeerId peer);
    // Timeouts, rate-limit verdicts and pending room-list pushes; call often.
    void Tick(double now);

    const ServerStats& Stats() const { return m_Stats; }
    size_t PeerCount() const { return m_Peers.size(); }
    size_t RoomCount() const;

private:
    struct Peer {
        PeerId id = 0;
        bool welcomed = false;
        std::string lobby; // region + version, set by the handshake
        std::string region;
        std::string nick;
        nlohmann::json props = nlohmann::json::object();
        bool inLobby = false;
        Room* room = nullptr;
        int actor = 0;
        double lastHeard = 0;
        TokenBucket messages;
        TokenBucket bytes;
        TokenBucket passwordTries;
        bool droppedThisSecond = false;
        int excessSeconds = 0;
    };
    struct Lobby {
        std::map<std::string, std::unique_ptr<Room>> rooms;
        std::set<PeerId> members;
        bool dirty = false;
    };

    void Handle(Peer& peer, const netservice::Message& message, double now);
    void HandleHello(Peer& peer, const nlohmann::json& body);
    void HandleCreate(Peer& peer, const nlohmann::json& body, double now);
    void HandleJoin(Peer& peer, const nlohmann::json& body, double now);
    void HandleInstantiate(Peer& peer, const nlohmann::json& body);
    // Calls, events and streams: checked and passed on from their bytes.
    void Relay(Peer& peer, netservice::Channel channel, const netservice::RelayMessage& message);
    void RelayRpc(Peer& peer, const netservice::RelayMessage& message);
    void RelayEvent(Peer& peer, const netservice::RelayMessage& message);
    void RelayStream(Peer& peer, const netservice::RelayMessage& message);
    void HandleLoadLevel(Peer& peer, const nlohmann::json& body);
    void HandleRoomFlags(Peer& peer, const nlohmann::json& body);
    void HandleProperties(Peer& peer, const nlohmann::json& body);

    void EnterRoom(Peer& peer, Room& room);
    void LeaveRoom(Peer& peer);
    void Kick(Peer& peer, netservice::RefuseReason reason, const char* why);
    void Forget(PeerId id);

    void SendTo(PeerId peer, const nlohmann::json& message,
                netservice::Channel channel = netservice::Channel::Reliable);
    void SendEncoded(std::span<const PeerId> peers, std::span<const uint8_t> bytes,
                     netservice::Channel channel);
    // Sends to every member of room except the one given (0: nobody).
    void SendToRoom(const Room& room, const nlohmann::json& message, int exceptActor,
                    netservice::Channel channel = netservice::Channel::Reliable);
    // Sends m_Encoded to the room like SendToRoom and counts it as relayed.
    void RelayToRoom(const Room& room, int exceptActor, netservice::Channel channel);
    // Fills m_Targets with the room's peers but the one given; false when none.
    bool RoomTargets(const Room& room, int exceptActor);
    void JoinFailed(Peer& peer, netservice::JoinError error, const char* text);
    void Refuse(Peer& peer, const char* what);

    nlohmann::json RoomEntry(const Room& room, bool lobbyView) const;
    nlohmann::json PlayerEntry(const Peer& peer) const;
    void PublishRoom(Room& room);
    void SendRoomList(const std::string& lobby, std::span<const PeerId> members);

    ServerConfig m_Config;
    ServerOutput& m_Output;
    LobbyDirectory& m_Directory;
    ServerStats m_Stats;
    std::unordered_map<PeerId, Peer> m_Peers;
    std::map<std::string, Lobby> m_Lobbies;
    double m_NextSecond = 0;

    // Reused on every send so relaying does not allocate.
    std::vector<uint8_t> m_Encoded;
    std::vector<PeerId> m_Targets;
    std::vector<netservice::RoomInfo> m_Listing;
};

} // namespace server
