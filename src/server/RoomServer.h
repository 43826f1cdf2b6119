#pragma once

#include "netservice/Message.h"
#include "netservice/RelayMessage.h"
#include "netservice/WireMessages.h"
#include "server/AddressLimits.h"
#include "server/LobbyDirectory.h"
#include "server/LobbyFeed.h"
#include "server/PasswordWorkers.h"
#include "server/Room.h"
#include "server/RoomRelay.h"
#include "server/ServerConfig.h"
#include "server/ServerOutput.h"
#include "server/ServerStats.h"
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

// The lobby and room logic of parkour-server, free of sockets and clocks:
// driven by peer events with the current time in seconds, it answers through
// a ServerOutput. Single-threaded; the ENet loop and the in-process transport
// both call it from one thread.
class RoomServer {
public:
    RoomServer(ServerConfig config, ServerOutput& output, LobbyDirectory& directory);
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // address: the peer's IPv4 address, for the per-address limits (0: local).
    void OnConnected(PeerId peer, double now, uint32_t address = 0);
    void OnReceived(PeerId peer, netservice::Channel channel, std::span<const uint8_t> bytes,
                    double now);
    void OnDisconnected(PeerId peer);
    // Timeouts, rate-limit verdicts, password answers and pending room-list
    // pushes; call often.
    void Tick(double now);

    const ServerStats& Stats() const { return m_Stats; }
    size_t PeerCount() const { return m_Peers.size(); }
    size_t RoomCount() const;

private:
    struct Peer {
        PeerId id = 0;
        uint32_t address = 0;
        double connectedAt = 0;
        bool welcomed = false;
        bool passwordPending = false; // one hash at a time per peer
        std::string lobby;            // region + version, set by the handshake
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
    // A create or join waiting for its password's hash.
    struct PendingPassword {
        PeerId peer = 0;
        bool create = false;
        netservice::wire::CreateRoom request; // the create
        std::string lobby;                    // the join's room
        std::string room;
        uint64_t serial = 0;
    };
    struct Lobby {
        std::map<std::string, std::unique_ptr<Room>> rooms;
        std::set<PeerId> members;
        bool dirty = false;  // rooms changed since the members' last list
        double nextPush = 0; // the earliest time of the next list
        LobbyFeed feed;
    };

    void Handle(Peer& peer, const netservice::Message& message, double now);
    void HandleHello(Peer& peer, const netservice::wire::Hello& hello);
    void HandleCreate(Peer& peer, const netservice::wire::CreateRoom& create, double now);
    // Whether a room of that name may be made; answers the peer when not.
    bool NameFree(Peer& peer, const Lobby& lobby, const std::string& name);
    // Whether the room takes one more player; answers the peer when not.
    bool Admits(Peer& peer, const Room& room);
    void FinishCreate(Peer& peer, const netservice::wire::CreateRoom& create,
                      std::optional<PasswordHash> hash);
    void HandleJoin(Peer& peer, const netservice::wire::JoinRoom& join, double now);
    // Takes a try from the peer, its address and the room (when given).
    bool TakePasswordTry(Peer& peer, Room* room, double now);
    bool SubmitPassword(Peer& peer, PasswordJob& job, PendingPassword pending);
    void CollectPasswordAnswers();
    void AnswerPassword(Peer& peer, const PendingPassword& pending, PasswordAnswer& answer);
    void HandleInstantiate(Peer& peer, const netservice::InstantiateInfo& request);
    // Calls, events and streams: the channel and the handshake checked here,
    // the rest by m_Relay.
    void Relay(Peer& peer, netservice::Channel channel, const netservice::RelayMessage& message);
    void HandleLoadLevel(Peer& peer, const netservice::wire::LoadLevel& level);
    void HandleRoomFlags(Peer& peer, const netservice::wire::SetRoomFlags& change);
    void HandleProperties(Peer& peer, const netservice::wire::SetPlayerProperties& update);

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
    // Fills m_Targets with the room's peers but the one given; false when none.
    bool RoomTargets(const Room& room, int exceptActor);
    void JoinFailed(Peer& peer, netservice::JoinError error, const char* text);
    void Refuse(Peer& peer, const char* what);

    // The lobby view holds only the room's lobby-visible properties.
    netservice::RoomInfo RoomEntry(const Room& room, bool lobbyView) const;
    netservice::NetPlayer PlayerEntry(const Peer& peer) const;
    void PublishRoom(Room& room);
    void SendFullList(const Peer& peer);
    void PushRoomList(const std::string& key, Lobby& lobby, double now);

    ServerConfig m_Config;
    ServerOutput& m_Output;
    LobbyDirectory& m_Directory;
    ServerStats m_Stats;
    RoomRelay m_Relay{m_Config, m_Output, m_Stats};
    std::unordered_map<PeerId, Peer> m_Peers;
    std::map<std::string, Lobby> m_Lobbies;
    double m_NextSecond = 0;
    uint64_t m_NextRoomSerial = 1;

    AddressLimits m_Addresses;
    PasswordWorkers m_Passwords;
    std::unordered_map<uint64_t, PendingPassword> m_PendingPasswords;
    uint64_t m_NextTicket = 1;
    std::vector<PasswordAnswer> m_Answers;

    // Reused on every send.
    std::vector<uint8_t> m_Encoded;
    std::vector<PeerId> m_Targets;
    netservice::wire::RoomList m_Listing;
    std::vector<netservice::wire::RoomList> m_Pages;
};

} // namespace server
