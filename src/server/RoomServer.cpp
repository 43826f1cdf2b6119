#include "server/RoomServer.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "netservice/WireMessages.h"

#include <algorithm>

namespace server {

using netservice::Channel;
using netservice::JoinError;
using netservice::Message;
using netservice::MessageKind;
using netservice::RefuseReason;
using nlohmann::json;
namespace wire = netservice::wire;

namespace {

std::string LobbyKey(const std::string& region, const std::string& version) {
    // The version may hold any character but a newline is as good as any
    // separator: both parts are bounded strings checked by the decoder.
    return region + '\n' + version;
}

} // namespace

RoomServer::RoomServer(ServerConfig config, ServerOutput& output, LobbyDirectory& directory)
    : m_Config(std::move(config)), m_Output(output), m_Directory(directory) {}

size_t RoomServer::RoomCount() const {
    size_t n = 0;
    for (const auto& [key, lobby] : m_Lobbies) {
        n += lobby.rooms.size();
    }
    return n;
}

void RoomServer::OnConnected(PeerId id, double now) {
    Peer peer;
    peer.id = id;
    peer.lastHeard = now;
    peer.messages = TokenBucket(m_Config.messagesPerSecond, m_Config.messagesPerSecond * 2, now);
    peer.bytes = TokenBucket(m_Config.bytesPerSecond, m_Config.bytesPerSecond * 2, now);
    peer.passwordTries = TokenBucket(m_Config.passwordTriesPerSecond, 5, now);
    m_Peers[id] = std::move(peer);
}

void RoomServer::OnDisconnected(PeerId id) {
    Forget(id);
}

void RoomServer::Forget(PeerId id) {
    auto it = m_Peers.find(id);
    if (it == m_Peers.end()) {
        return;
    }
    Peer& peer = it->second;
    LeaveRoom(peer);
    if (peer.inLobby) {
        m_Lobbies[peer.lobby].members.erase(peer.id);
    }
    m_Peers.erase(it);
}

void RoomServer::OnReceived(PeerId id, Channel channel, std::span<const uint8_t> bytes,
                            double now) {
    auto it = m_Peers.find(id);
    if (it == m_Peers.end()) {
        return;
    }
    Peer& peer = it->second;
    ++m_Stats.received;
    peer.lastHeard = now;
    if (!peer.messages.Take(1, now) || !peer.bytes.Take(static_cast<double>(bytes.size()), now)) {
        ++m_Stats.rateLimited;
        peer.droppedThisSecond = true;
        return;
    }
    // Calls, events and streams are most of the traffic: they are checked
    // from their bytes and passed on without a decode.
    netservice::RelayMessage relay;
    switch (netservice::ReadRelayMessage(bytes, relay)) {
    case netservice::RelayRead::Relay:
        Relay(peer, channel, relay);
        return;
    case netservice::RelayRead::Malformed:
        ++m_Stats.malformed;
        return;
    case netservice::RelayRead::Other:
        break;
    }
    std::optional<Message> message = netservice::DecodeMessage(bytes, netservice::Sender::Client);
    if (!message) {
        ++m_Stats.malformed;
        return;
    }
    // Streams may come on any channel, everything else must stay in order.
    if (channel != Channel::Reliable && message->kind != MessageKind::Stream &&
        message->kind != MessageKind::RaiseEvent) {
        ++m_Stats.malformed;
        return;
    }
    Handle(peer, *message, now);
}

void RoomServer::Refuse(Peer& peer, const char* what) {
    ++m_Stats.refused;
    // Only the first few, so a flood cannot fill the log.
    if (m_Stats.refused <= 100) {
        engine::Debug::LogFormat("server: refused {} from peer {}", what, peer.id);
    }
}

void RoomServer::Handle(Peer& peer, const Message& message, double now) {
    const json& body = message.body;
    if (!peer.welcomed) {
        if (message.kind == MessageKind::Hello) {
            HandleHello(peer, wire::Decode<wire::Hello>(body));
        } else {
            Refuse(peer, "a message before the handshake");
        }
        return;
    }
    switch (message.kind) {
    case MessageKind::Hello:
        Refuse(peer, "a second handshake");
        break;
    case MessageKind::Ping:
        break;
    case MessageKind::SetNickname:
        peer.nick = wire::Decode<wire::SetNickname>(body).nick;
        break;
    case MessageKind::SetPlayerProperties:
        HandleProperties(peer, wire::Decode<wire::SetPlayerProperties>(body));
        break;
    case MessageKind::JoinLobby:
        if (peer.room != nullptr) {
            Refuse(peer, "a lobby join from inside a room");
            break;
        }
        peer.inLobby = true;
        m_Lobbies[peer.lobby].members.insert(peer.id);
        SendTo(peer.id, netservice::MakeMessage(MessageKind::LobbyJoined));
        SendRoomList(peer.lobby, std::span<const PeerId>(&peer.id, 1));
        break;
    case MessageKind::CreateRoom:
        HandleCreate(peer, wire::Decode<wire::CreateRoom>(body), now);
        break;
    case MessageKind::JoinRoom:
        HandleJoin(peer, wire::Decode<wire::JoinRoom>(body), now);
        break;
    case MessageKind::LeaveRoom:
        if (peer.room == nullptr) {
            Refuse(peer, "a leave outside a room");
            break;
        }
        LeaveRoom(peer);
        SendTo(peer.id, netservice::MakeMessage(MessageKind::Left));
        break;
    case MessageKind::SetRoomFlags:
        HandleRoomFlags(peer, wire::Decode<wire::SetRoomFlags>(body));
        break;
    case MessageKind::LoadLevel:
        HandleLoadLevel(peer, wire::Decode<wire::LoadLevel>(body));
        break;
    case MessageKind::Instantiate:
        HandleInstantiate(peer, wire::Decode<netservice::InstantiateInfo>(body));
        break;
    case MessageKind::Rpc:
    case MessageKind::RaiseEvent:
    case MessageKind::Stream:
        PARKOUR_ASSERT(false, "relayed kinds never reach the decoder");
        break;
    default:
        Refuse(peer, "a server message");
        break;
    }
}

void RoomServer::HandleHello(Peer& peer, const wire::Hello& hello) {
    if (hello.protocol != netservice::kProtocolVersion) {
        Kick(peer, RefuseReason::ProtocolVersion, "protocol version");
        return;
    }
    const std::string& region = hello.region;
    if (std::find(m_Config.regions.begin(), m_Config.regions.end(), region) ==
        m_Config.regions.end()) {
        Kick(peer, RefuseReason::UnknownRegion, "unknown region");
        return;
    }
    peer.welcomed = true;
    peer.region = region;
    peer.lobby = LobbyKey(region, hello.version);
    peer.nick = hello.nick;
    SendTo(peer.id, wire::Encode(wire::Welcome{region}));
}

void RoomServer::HandleProperties(Peer& peer, const wire::SetPlayerProperties& update) {
    const json& props = update.props;
    if (update.clear) {
        peer.props = props;
    } else {
        for (const auto& [key, value] : props.items()) {
            peer.props[key] = value;
        }
        if (peer.props.size() > netservice::kMaxProperties) {
            peer.props = props; // a merge may not grow past the bound
        }
    }
    if (peer.room != nullptr) {
        SendToRoom(*peer.room, wire::Encode(wire::PlayerProperties{peer.actor, peer.props}),
                   peer.actor);
    }
}

void RoomServer::JoinFailed(Peer& peer, JoinError error, const char* text) {
    SendTo(peer.id, wire::Encode(wire::JoinFailed{error, text}));
}

void RoomServer::HandleCreate(Peer& peer, const wire::CreateRoom& create, double now) {
    if (peer.room != nullptr) {
        JoinFailed(peer, JoinError::AlreadyInRoom, "already in a room");
        return;
    }
    Lobby& lobby = m_Lobbies[peer.lobby];
    const std::string& name = create.name;
    if (lobby.rooms.size() >= m_Config.maxRoomsPerLobby) {
        JoinFailed(peer, JoinError::ServerFull, "too many rooms; raise maxRoomsPerLobby");
        return;
    }
    if (lobby.rooms.contains(name) || !m_Directory.Reserve(peer.lobby, name, m_Config.processId)) {
        JoinFailed(peer, JoinError::NameTaken, "a room of that name exists");
        return;
    }
    auto room = std::make_unique<Room>();
    room->name = name;
    room->lobby = peer.lobby;
    room->visible = create.options.visible;
    room->open = create.options.open;
    room->maxPlayers = create.options.maxPlayers;
    room->capacity = room->maxPlayers == 0
                         ? m_Config.roomPlayerCap
                         : std::min<int>(room->maxPlayers, m_Config.roomPlayerCap);
    room->properties = create.options.customProperties;
    room->lobbyProperties = create.options.lobbyProperties;
    // The password stays only as a hash; everyone else sees the marker.
    auto pw = room->properties.find(netservice::kPasswordProperty);
    if (pw != room->properties.end() && pw->is_string() &&
        !pw->get_ref<const std::string&>().empty()) {
        room->password = PasswordHash::Make(pw->get_ref<const std::string&>());
        *pw = netservice::kProtectedMarker;
    }
    // Creating a protected room costs one hash, like a try.
    if (room->password) {
        peer.passwordTries.Take(1, now);
    }
    Room& placed = *room;
    lobby.rooms.emplace(name, std::move(room));
    EnterRoom(peer, placed);
}

void RoomServer::HandleJoin(Peer& peer, const wire::JoinRoom& join, double now) {
    if (peer.room != nullptr) {
        JoinFailed(peer, JoinError::AlreadyInRoom, "already in a room");
        return;
    }
    Lobby& lobby = m_Lobbies[peer.lobby];
    auto it = lobby.rooms.find(join.name);
    if (it == lobby.rooms.end()) {
        JoinFailed(peer, JoinError::NotFound, "no such room");
        return;
    }
    Room& room = *it->second;
    if (!room.open) {
        JoinFailed(peer, JoinError::Closed, "the room is closed");
        return;
    }
    if (static_cast<int>(room.actors.size()) >= room.capacity) {
        JoinFailed(peer, JoinError::Full, "the room is full");
        return;
    }
    if (room.password) {
        if (!peer.passwordTries.Take(1, now)) {
            JoinFailed(peer, JoinError::TooManyAttempts, "too many password tries");
            return;
        }
        if (!room.password->Verify(join.password)) {
            JoinFailed(peer, JoinError::WrongPassword, "wrong password");
            return;
        }
    }
    EnterRoom(peer, room);
}

netservice::RoomInfo RoomServer::RoomEntry(const Room& room, bool lobbyView) const {
    netservice::RoomInfo info;
    info.name = room.name;
    info.visible = room.visible;
    info.open = room.open;
    info.playerCount = static_cast<int>(room.actors.size());
    info.maxPlayers = room.maxPlayers;
    if (!lobbyView) {
        info.properties = room.properties;
        return info;
    }
    for (const std::string& key : room.lobbyProperties) {
        if (auto it = room.properties.find(key); it != room.properties.end()) {
            info.properties[key] = *it;
        }
    }
    return info;
}

netservice::NetPlayer RoomServer::PlayerEntry(const Peer& peer) const {
    netservice::NetPlayer player;
    player.actorNumber = peer.actor;
    player.nickName = peer.nick;
    player.properties = peer.props;
    return player;
}

void RoomServer::PublishRoom(Room& room) {
    m_Directory.Publish(room.lobby, RoomEntry(room, true));
    m_Lobbies[room.lobby].dirty = true;
}

void RoomServer::SendRoomList(const std::string& lobby, std::span<const PeerId> members) {
    m_Directory.List(lobby, m_Listing.rooms);
    netservice::EncodeMessage(wire::Encode(m_Listing), m_Encoded);
    m_Output.Send(members, Channel::Reliable, m_Encoded);
}

void RoomServer::EnterRoom(Peer& peer, Room& room) {
    if (peer.inLobby) {
        m_Lobbies[peer.lobby].members.erase(peer.id);
        peer.inLobby = false;
    }
    peer.actor = room.nextActor++;
    peer.room = &room;
    if (room.actors.empty()) {
        room.master = peer.actor;
    }
    room.actors[peer.actor] = peer.id;

    // The late joiner's order: the room with its scene, then the objects,
    // then the kept calls; live traffic follows on the same ordered channel.
    wire::Joined joined;
    joined.room = RoomEntry(room, false);
    joined.actor = peer.actor;
    joined.master = room.master;
    for (const auto& [actor, id] : room.actors) {
        joined.players.push_back(PlayerEntry(m_Peers.at(id)));
    }
    joined.scene = room.scene;
    joined.viewBase = static_cast<int64_t>(peer.actor) * netservice::kViewsPerActor;
    SendTo(peer.id, wire::Encode(joined));
    for (const RoomObject& object : room.objects) {
        SendEncoded(std::span<const PeerId>(&peer.id, 1), object.message, Channel::Reliable);
    }
    for (const BufferedCall& call : room.buffered) {
        SendEncoded(std::span<const PeerId>(&peer.id, 1), call.message, Channel::Reliable);
    }

    SendToRoom(room, wire::EncodePlayerEntered(PlayerEntry(peer)), peer.actor);
    PublishRoom(room);
}

void RoomServer::LeaveRoom(Peer& peer) {
    Room* roomPtr = peer.room;
    if (roomPtr == nullptr) {
        return;
    }
    Room& room = *roomPtr;
    const int actor = peer.actor;
    room.actors.erase(actor);
    peer.room = nullptr;
    peer.actor = 0;

    if (room.actors.empty()) {
        m_Directory.Remove(room.lobby, room.name);
        Lobby& lobby = m_Lobbies[room.lobby];
        lobby.dirty = true;
        lobby.rooms.erase(room.name); // destroys room
        return;
    }

    wire::Destroyed destroyed;
    std::erase_if(room.objects, [&](const RoomObject& o) {
        if (o.owner != actor) {
            return false;
        }
        destroyed.views.push_back(o.viewId);
        return true;
    });
    const auto ownView = [actor](int viewId) {
        return viewId / netservice::kViewsPerActor == actor;
    };
    std::erase_if(room.buffered, [&](const BufferedCall& c) {
        return c.sender == actor || (c.viewId >= netservice::kViewsPerActor && ownView(c.viewId));
    });

    SendToRoom(room, wire::Encode(wire::ActorMessage{actor}, MessageKind::PlayerLeft), 0);
    if (!destroyed.views.empty()) {
        SendToRoom(room, wire::Encode(destroyed), 0);
    }
    if (room.master == actor) {
        room.master = room.actors.begin()->first; // the lowest remaining actor
        SendToRoom(room, wire::Encode(wire::ActorMessage{room.master}, MessageKind::MasterChanged),
                   0);
    }
    PublishRoom(room);
}

void RoomServer::HandleRoomFlags(Peer& peer, const wire::SetRoomFlags& change) {
    if (peer.room == nullptr || peer.room->master != peer.actor) {
        Refuse(peer, "room flags from a non-master");
        return;
    }
    Room& room = *peer.room;
    room.visible = change.visible.value_or(room.visible);
    room.open = change.open.value_or(room.open);
    SendToRoom(room, wire::Encode(wire::RoomFlags{room.visible, room.open}), 0);
    PublishRoom(room);
}

void RoomServer::HandleLoadLevel(Peer& peer, const wire::LoadLevel& level) {
    if (peer.room == nullptr || peer.room->master != peer.actor) {
        Refuse(peer, "a level change from a non-master");
        return;
    }
    Room& room = *peer.room;
    room.scene = level.scene;
    SendToRoom(room, wire::Encode(level, MessageKind::LevelLoaded), peer.actor);
}

void RoomServer::Relay(Peer& peer, Channel channel, const netservice::RelayMessage& message) {
    // Events may go unreliable and streams on any channel; calls keep order.
    if (channel != Channel::Reliable && message.kind == MessageKind::Rpc) {
        ++m_Stats.malformed;
        return;
    }
    if (!peer.welcomed) {
        Refuse(peer, "a message before the handshake");
        return;
    }
    if (const char* refusal = m_Relay.Relay({peer.id, peer.room, peer.actor}, message)) {
        Refuse(peer, refusal);
    }
}

void RoomServer::HandleInstantiate(Peer& peer, const netservice::InstantiateInfo& request) {
    if (peer.room == nullptr) {
        Refuse(peer, "an instantiation outside a room");
        return;
    }
    Room& room = *peer.room;
    const int viewId = request.viewId;
    // Each actor numbers its objects inside the block the server gave it.
    if (viewId / netservice::kViewsPerActor != peer.actor ||
        viewId % netservice::kViewsPerActor == 0 || room.FindObject(viewId) != nullptr) {
        Refuse(peer, "an instantiation with a view id outside the sender's block");
        return;
    }
    const size_t owned = static_cast<size_t>(
        std::count_if(room.objects.begin(), room.objects.end(),
                      [&](const RoomObject& o) { return o.owner == peer.actor; }));
    if (owned >= m_Config.maxInstantiationsPerActor) {
        Refuse(peer, "an instantiation past maxInstantiationsPerActor");
        return;
    }
    netservice::InstantiateInfo made = request;
    made.ownerActor = peer.actor;
    const json encoded = wire::Encode(made, MessageKind::Instantiated);
    RoomObject object;
    object.viewId = viewId;
    object.owner = peer.actor;
    netservice::EncodeMessage(encoded, object.message);
    room.objects.push_back(std::move(object));
    SendToRoom(room, encoded, peer.actor);
}

void RoomServer::SendTo(PeerId peer, const json& message, Channel channel) {
    netservice::EncodeMessage(message, m_Encoded);
    m_Output.Send(std::span<const PeerId>(&peer, 1), channel, m_Encoded);
}

void RoomServer::SendEncoded(std::span<const PeerId> peers, std::span<const uint8_t> bytes,
                             Channel channel) {
    m_Output.Send(peers, channel, bytes);
}

bool RoomServer::RoomTargets(const Room& room, int exceptActor) {
    m_Targets.clear();
    for (const auto& [actor, id] : room.actors) {
        if (actor != exceptActor) {
            m_Targets.push_back(id);
        }
    }
    return !m_Targets.empty();
}

void RoomServer::SendToRoom(const Room& room, const json& message, int exceptActor,
                            Channel channel) {
    if (!RoomTargets(room, exceptActor)) {
        return;
    }
    netservice::EncodeMessage(message, m_Encoded);
    m_Output.Send(m_Targets, channel, m_Encoded);
}

void RoomServer::Kick(Peer& peer, RefuseReason reason, const char* why) {
    ++m_Stats.kicked;
    engine::Debug::LogFormat("server: disconnecting peer {}: {}", peer.id, why);
    SendTo(peer.id, wire::Encode(wire::Refused{reason, why}));
    const PeerId id = peer.id;
    Forget(id); // peer is gone after this line
    m_Output.Close(id);
}

void RoomServer::Tick(double now) {
    if (now >= m_NextSecond) {
        m_NextSecond = now + 1.0;
        std::vector<PeerId> kick;
        std::vector<PeerId> silent;
        for (auto& [id, peer] : m_Peers) {
            peer.excessSeconds = peer.droppedThisSecond ? peer.excessSeconds + 1 : 0;
            peer.droppedThisSecond = false;
            if (peer.excessSeconds >= m_Config.excessSecondsToKick) {
                kick.push_back(id);
            } else if (now - peer.lastHeard > m_Config.idleTimeoutSeconds) {
                silent.push_back(id);
            }
        }
        for (PeerId id : kick) {
            Kick(m_Peers.at(id), RefuseReason::RateLimit, "sustained message rate over the limit");
        }
        for (PeerId id : silent) {
            Kick(m_Peers.at(id), RefuseReason::Timeout, "silent for too long");
        }
    }
    for (auto it = m_Lobbies.begin(); it != m_Lobbies.end();) {
        Lobby& lobby = it->second;
        if (lobby.rooms.empty() && lobby.members.empty()) {
            it = m_Lobbies.erase(it); // versions are the client's to choose: keep none idle
            continue;
        }
        if (lobby.dirty) {
            lobby.dirty = false;
            m_Targets.assign(lobby.members.begin(), lobby.members.end());
            if (!m_Targets.empty()) {
                SendRoomList(it->first, m_Targets);
            }
        }
        ++it;
    }
}

} // namespace server
