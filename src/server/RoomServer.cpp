#include "server/RoomServer.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace server {

using netservice::Channel;
using netservice::JoinError;
using netservice::Message;
using netservice::MessageKind;
using netservice::RefuseReason;
using nlohmann::json;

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
            HandleHello(peer, body);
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
        peer.nick = netservice::StringField(body, "nick");
        break;
    case MessageKind::SetPlayerProperties:
        HandleProperties(peer, body);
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
        HandleCreate(peer, body, now);
        break;
    case MessageKind::JoinRoom:
        HandleJoin(peer, body, now);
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
        HandleRoomFlags(peer, body);
        break;
    case MessageKind::LoadLevel:
        HandleLoadLevel(peer, body);
        break;
    case MessageKind::Instantiate:
        HandleInstantiate(peer, body);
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

void RoomServer::HandleHello(Peer& peer, const json& body) {
    if (netservice::IntField(body, "pv") != netservice::kProtocolVersion) {
        Kick(peer, RefuseReason::ProtocolVersion, "protocol version");
        return;
    }
    const std::string& region = netservice::StringField(body, "reg");
    if (std::find(m_Config.regions.begin(), m_Config.regions.end(), region) ==
        m_Config.regions.end()) {
        Kick(peer, RefuseReason::UnknownRegion, "unknown region");
        return;
    }
    peer.welcomed = true;
    peer.region = region;
    peer.lobby = LobbyKey(region, netservice::StringField(body, "ver"));
    peer.nick = netservice::StringField(body, "nick");
    json welcome = netservice::MakeMessage(MessageKind::Welcome);
    welcome["reg"] = region;
    SendTo(peer.id, welcome);
}

void RoomServer::HandleProperties(Peer& peer, const json& body) {
    const json& props = body["props"];
    if (netservice::BoolField(body, "clear", false)) {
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
        json update = netservice::MakeMessage(MessageKind::PlayerProperties);
        update["a"] = peer.actor;
        update["props"] = peer.props;
        SendToRoom(*peer.room, update, peer.actor);
    }
}

void RoomServer::JoinFailed(Peer& peer, JoinError error, const char* text) {
    json failed = netservice::MakeMessage(MessageKind::JoinFailed);
    failed["c"] = static_cast<int>(error);
    failed["msg"] = text;
    SendTo(peer.id, failed);
}

void RoomServer::HandleCreate(Peer& peer, const json& body, double now) {
    if (peer.room != nullptr) {
        JoinFailed(peer, JoinError::AlreadyInRoom, "already in a room");
        return;
    }
    Lobby& lobby = m_Lobbies[peer.lobby];
    const std::string& name = netservice::StringField(body, "name");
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
    room->visible = netservice::BoolField(body, "vis", true);
    room->open = netservice::BoolField(body, "open", true);
    room->maxPlayers = static_cast<uint8_t>(netservice::IntField(body, "max"));
    room->capacity = room->maxPlayers == 0
                         ? m_Config.roomPlayerCap
                         : std::min<int>(room->maxPlayers, m_Config.roomPlayerCap);
    if (auto it = body.find("props"); it != body.end()) {
        room->properties = *it;
    }
    if (auto it = body.find("lobby"); it != body.end()) {
        for (const auto& key : *it) {
            room->lobbyProperties.push_back(key.get<std::string>());
        }
    }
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

void RoomServer::HandleJoin(Peer& peer, const json& body, double now) {
    if (peer.room != nullptr) {
        JoinFailed(peer, JoinError::AlreadyInRoom, "already in a room");
        return;
    }
    Lobby& lobby = m_Lobbies[peer.lobby];
    auto it = lobby.rooms.find(netservice::StringField(body, "name"));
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
        if (!room.password->Verify(netservice::StringField(body, "pw"))) {
            JoinFailed(peer, JoinError::WrongPassword, "wrong password");
            return;
        }
    }
    EnterRoom(peer, room);
}

json RoomServer::RoomEntry(const Room& room, bool lobbyView) const {
    json entry = json::object();
    entry["name"] = room.name;
    entry["vis"] = room.visible;
    entry["open"] = room.open;
    entry["n"] = static_cast<int>(room.actors.size());
    entry["max"] = room.maxPlayers;
    if (!lobbyView) {
        entry["props"] = room.properties;
        return entry;
    }
    json shown = json::object();
    for (const std::string& key : room.lobbyProperties) {
        if (auto it = room.properties.find(key); it != room.properties.end()) {
            shown[key] = *it;
        }
    }
    entry["props"] = std::move(shown);
    return entry;
}

json RoomServer::PlayerEntry(const Peer& peer) const {
    json entry = json::object();
    entry["a"] = peer.actor;
    entry["nick"] = peer.nick;
    entry["props"] = peer.props;
    return entry;
}

void RoomServer::PublishRoom(Room& room) {
    netservice::RoomInfo info;
    info.name = room.name;
    info.visible = room.visible;
    info.open = room.open;
    info.playerCount = static_cast<int>(room.actors.size());
    info.maxPlayers = room.maxPlayers;
    info.properties = RoomEntry(room, true)["props"];
    m_Directory.Publish(room.lobby, info);
    m_Lobbies[room.lobby].dirty = true;
}

void RoomServer::SendRoomList(const std::string& lobby, std::span<const PeerId> members) {
    m_Directory.List(lobby, m_Listing);
    json list = netservice::MakeMessage(MessageKind::RoomList);
    json rooms = json::array();
    for (const netservice::RoomInfo& info : m_Listing) {
        json entry = json::object();
        entry["name"] = info.name;
        entry["vis"] = info.visible;
        entry["open"] = info.open;
        entry["n"] = info.playerCount;
        entry["max"] = info.maxPlayers;
        entry["props"] = info.properties;
        rooms.push_back(std::move(entry));
    }
    list["rooms"] = std::move(rooms);
    netservice::EncodeMessage(list, m_Encoded);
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
    json joined = netservice::MakeMessage(MessageKind::Joined);
    joined["room"] = RoomEntry(room, false);
    joined["actor"] = peer.actor;
    joined["master"] = room.master;
    json players = json::array();
    for (const auto& [actor, id] : room.actors) {
        players.push_back(PlayerEntry(m_Peers.at(id)));
    }
    joined["players"] = std::move(players);
    if (!room.scene.is_null()) {
        joined["scene"] = room.scene;
    }
    joined["vbase"] = static_cast<int64_t>(peer.actor) * netservice::kViewsPerActor;
    SendTo(peer.id, joined);
    for (const RoomObject& object : room.objects) {
        SendEncoded(std::span<const PeerId>(&peer.id, 1), object.message, Channel::Reliable);
    }
    for (const BufferedCall& call : room.buffered) {
        SendEncoded(std::span<const PeerId>(&peer.id, 1), call.message, Channel::Reliable);
    }

    json entered = netservice::MakeMessage(MessageKind::PlayerEntered);
    entered["a"] = peer.actor;
    entered["nick"] = peer.nick;
    entered["props"] = peer.props;
    SendToRoom(room, entered, peer.actor);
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

    json views = json::array();
    std::erase_if(room.objects, [&](const RoomObject& o) {
        if (o.owner != actor) {
            return false;
        }
        views.push_back(o.viewId);
        return true;
    });
    const auto ownView = [actor](int viewId) {
        return viewId / netservice::kViewsPerActor == actor;
    };
    std::erase_if(room.buffered, [&](const BufferedCall& c) {
        return c.sender == actor || (c.viewId >= netservice::kViewsPerActor && ownView(c.viewId));
    });

    json left = netservice::MakeMessage(MessageKind::PlayerLeft);
    left["a"] = actor;
    SendToRoom(room, left, 0);
    if (!views.empty()) {
        json destroyed = netservice::MakeMessage(MessageKind::Destroyed);
        destroyed["views"] = std::move(views);
        SendToRoom(room, destroyed, 0);
    }
    if (room.master == actor) {
        room.master = room.actors.begin()->first; // the lowest remaining actor
        json master = netservice::MakeMessage(MessageKind::MasterChanged);
        master["a"] = room.master;
        SendToRoom(room, master, 0);
    }
    PublishRoom(room);
}

void RoomServer::HandleRoomFlags(Peer& peer, const json& body) {
    if (peer.room == nullptr || peer.room->master != peer.actor) {
        Refuse(peer, "room flags from a non-master");
        return;
    }
    Room& room = *peer.room;
    room.visible = netservice::BoolField(body, "vis", room.visible);
    room.open = netservice::BoolField(body, "open", room.open);
    json flags = netservice::MakeMessage(MessageKind::RoomFlags);
    flags["vis"] = room.visible;
    flags["open"] = room.open;
    SendToRoom(room, flags, 0);
    PublishRoom(room);
}

void RoomServer::HandleLoadLevel(Peer& peer, const json& body) {
    if (peer.room == nullptr || peer.room->master != peer.actor) {
        Refuse(peer, "a level change from a non-master");
        return;
    }
    Room& room = *peer.room;
    room.scene = body["scene"];
    json level = netservice::MakeMessage(MessageKind::LevelLoaded);
    level["scene"] = room.scene;
    SendToRoom(room, level, peer.actor);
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
    switch (message.kind) {
    case MessageKind::Rpc:
        RelayRpc(peer, message);
        break;
    case MessageKind::RaiseEvent:
        RelayEvent(peer, message);
        break;
    default:
        RelayStream(peer, message);
        break;
    }
}

void RoomServer::RelayRpc(Peer& peer, const netservice::RelayMessage& message) {
    if (peer.room == nullptr) {
        Refuse(peer, "a call outside a room");
        return;
    }
    Room& room = *peer.room;
    const int viewId = static_cast<int>(message.view);
    // Calls on an instantiated object are its owner's; scene views are shared.
    if (viewId >= netservice::kViewsPerActor) {
        const RoomObject* object = room.FindObject(viewId);
        if (object == nullptr || object->owner != peer.actor) {
            Refuse(peer, "a call on another player's object");
            return;
        }
    }
    const auto target = static_cast<netservice::RpcTarget>(message.target);
    if (target == netservice::RpcTarget::AllBuffered &&
        room.buffered.size() >= m_Config.maxBufferedCallsPerRoom) {
        Refuse(peer, "a buffered call past maxBufferedCallsPerRoom");
        return;
    }
    netservice::WriteRelayedMessage(message, peer.actor, m_Encoded);
    if (target == netservice::RpcTarget::AllBuffered) {
        BufferedCall kept;
        kept.sender = peer.actor;
        kept.viewId = viewId;
        kept.message = m_Encoded; // kept for later joiners: a copy of its own
        room.buffered.push_back(std::move(kept));
    }
    // The sender runs its own copy of an All call locally.
    RelayToRoom(room, peer.actor, Channel::Reliable);
}

void RoomServer::RelayEvent(Peer& peer, const netservice::RelayMessage& message) {
    if (peer.room == nullptr) {
        Refuse(peer, "an event outside a room");
        return;
    }
    Room& room = *peer.room;
    netservice::WriteRelayedMessage(message, peer.actor, m_Encoded);
    const Channel channel = message.reliable ? Channel::Reliable : Channel::Unreliable;
    switch (static_cast<netservice::ReceiverGroup>(message.receivers)) {
    case netservice::ReceiverGroup::Others:
        RelayToRoom(room, peer.actor, channel);
        break;
    case netservice::ReceiverGroup::All:
        RelayToRoom(room, 0, channel);
        break;
    case netservice::ReceiverGroup::MasterClient: {
        const PeerId master = room.actors.at(room.master);
        m_Output.Send(std::span<const PeerId>(&master, 1), channel, m_Encoded);
        ++m_Stats.relayed;
        break;
    }
    }
}

void RoomServer::RelayStream(Peer& peer, const netservice::RelayMessage& message) {
    if (peer.room == nullptr) {
        Refuse(peer, "a stream outside a room");
        return;
    }
    Room& room = *peer.room;
    const int viewId = static_cast<int>(message.view);
    bool allowed = false;
    if (viewId < netservice::kViewsPerActor) {
        allowed = room.master == peer.actor; // scene views stream from the master
    } else if (const RoomObject* object = room.FindObject(viewId)) {
        allowed = object->owner == peer.actor;
    }
    if (!allowed) {
        Refuse(peer, "a stream for a view the sender does not own");
        return;
    }
    netservice::WriteRelayedMessage(message, peer.actor, m_Encoded);
    RelayToRoom(room, peer.actor, Channel::Stream);
}

void RoomServer::HandleInstantiate(Peer& peer, const json& body) {
    if (peer.room == nullptr) {
        Refuse(peer, "an instantiation outside a room");
        return;
    }
    Room& room = *peer.room;
    const int viewId = static_cast<int>(netservice::IntField(body, "view"));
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
    json made = netservice::MakeMessage(MessageKind::Instantiated);
    made["view"] = viewId;
    made["o"] = peer.actor;
    made["tmpl"] = body["tmpl"];
    made["pos"] = body["pos"];
    made["rot"] = body["rot"];
    made["g"] = body.value("g", 0);
    if (auto it = body.find("data"); it != body.end()) {
        made["data"] = *it;
    }
    RoomObject object;
    object.viewId = viewId;
    object.owner = peer.actor;
    netservice::EncodeMessage(made, object.message);
    room.objects.push_back(std::move(object));
    SendToRoom(room, made, peer.actor);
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

void RoomServer::RelayToRoom(const Room& room, int exceptActor, Channel channel) {
    if (!RoomTargets(room, exceptActor)) {
        return;
    }
    m_Stats.relayed += m_Targets.size();
    m_Output.Send(m_Targets, channel, m_Encoded);
}

void RoomServer::Kick(Peer& peer, RefuseReason reason, const char* why) {
    ++m_Stats.kicked;
    engine::Debug::LogFormat("server: disconnecting peer {}: {}", peer.id, why);
    json refused = netservice::MakeMessage(MessageKind::Refused);
    refused["c"] = static_cast<int>(reason);
    refused["msg"] = why;
    SendTo(peer.id, refused);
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
