/*
 * Runs the room logic for connected peers: handshake, lobbies, rooms, passwords and limits.
 * OnReceived charges the peer's rate budgets, sends calls, events and streams straight to the
 * relay, and decodes the rest for Handle. A peer must pass the handshake before anything else is
 * accepted, and is in at most one room, which it points to directly. Password work leaves through
 * SubmitPassword and returns in Tick, so everything it relied on is looked up again. Tick also
 * removes misbehaving or silent peers and pushes room list changes.
 */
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

// Peers meet only when both parts agree: the same region with versions 1.2 and 1.3 gives two keys,
// and so two separate sets of rooms.
std::string LobbyKey(const std::string& region, const std::string& version) {
    // The version may hold any character but a newline is as good as any
    // separator: both parts are bounded strings checked by the decoder.
    return region + '\n' + version;
}

// Caps a configuration cannot raise past what a client decodes.
ServerConfig Bounded(ServerConfig config) {
    // A cap of 0 or less becomes 1, so a room has a seat for its creator.
    config.roomPlayerCap =
        std::clamp(config.roomPlayerCap, 1, static_cast<int>(netservice::kMaxRoomPlayers));
    return config;
}

} // namespace

// The address limits and password workers are built from the bounded m_Config, so it has to be
// declared ahead of them.
RoomServer::RoomServer(ServerConfig config, ServerOutput& output, LobbyDirectory& directory)
    : m_Config(Bounded(std::move(config))), m_Output(output), m_Directory(directory),
      m_Addresses(m_Config.perAddress),
      m_Passwords(m_Config.passwordThreads, m_Config.maxWaitingPasswordChecks) {}

size_t RoomServer::RoomCount() const {
    size_t n = 0;
    for (const auto& [key, lobby] : m_Lobbies) {
        n += lobby.rooms.size();
    }
    return n;
}

void RoomServer::OnConnected(PeerId id, double now, uint32_t address) {
    Peer peer;
    peer.id = id;
    peer.address = address;
    // The two times serve different limits: connectedAt stays put for the handshake deadline,
    // while lastHeard moves with each message for the idle timeout.
    peer.connectedAt = now;
    peer.lastHeard = now;
    m_Addresses.PeerArrived(address, now);
    peer.messages = TokenBucket(m_Config.messagesPerSecond, m_Config.messagesPerSecond * 2, now);
    peer.bytes = TokenBucket(m_Config.bytesPerSecond, m_Config.bytesPerSecond * 2, now);
    peer.passwordTries = TokenBucket(m_Config.passwordTriesPerSecond, 5, now);
    m_Peers[id] = std::move(peer);
}

void RoomServer::OnDisconnected(PeerId id) {
    Forget(id);
}

// Removes a peer from its room, lobby and address count before erasing its record, since those
// steps read from it. An unknown id is ignored, so a disconnect reported after a kick does not
// lower the address count twice.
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
    m_Addresses.PeerLeft(peer.address);
    m_Peers.erase(it); // a pending password answer for it finds no peer
}

void RoomServer::OnReceived(PeerId id, Channel channel, std::span<const uint8_t> bytes,
                            double now) {
    auto it = m_Peers.find(id);
    if (it == m_Peers.end()) {
        return;
    }
    Peer& peer = it->second;
    ++m_Stats.received;
    // Updated before the rate check, so a peer whose messages are being dropped is not also taken
    // for a silent one.
    peer.lastHeard = now;
    // A message refused by the count is not charged to the byte budget. The flag is read by Tick,
    // which counts seconds with drops, however many drops each held.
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
    // Handle can kick the peer and erase its record, so the reference must not be used after this
    // call.
    Handle(peer, *message, now);
}

// Counts and logs a request that breaks the rules. The peer stays connected and is not told,
// unlike JoinFailed, which answers the client. The log limit is shared by the whole server, not
// kept per peer.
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
        // Nothing left to do: OnReceived has already moved lastHeard, which is what keeps the peer
        // from timing out.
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
        // The newcomer gets the whole list here because later pushes hold only changes. Joining
        // again while in the lobby sends the full list once more.
        m_Lobbies[peer.lobby].members.insert(peer.id);
        SendTo(peer.id, netservice::MakeMessage(MessageKind::LobbyJoined));
        SendFullList(peer);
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
        // Kick erases the peer, so both refusals return at once without touching it.
        Kick(peer, RefuseReason::ProtocolVersion, "protocol version");
        return;
    }
    const std::string& region = hello.region;
    if (std::find(m_Config.regions.begin(), m_Config.regions.end(), region) ==
        m_Config.regions.end()) {
        Kick(peer, RefuseReason::UnknownRegion, "unknown region");
        return;
    }
    // Set only after both checks pass. The lobby key is fixed here for the life of the connection,
    // as a second handshake is refused.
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
    } else if (!netservice::MergeProperties(peer.props, props)) {
        // Kept bounded as one table, so every Joined that lists it decodes.
        Refuse(peer, "a property merge past the bounds of one table");
        return;
    }
    // The others receive the whole resulting table, not just the changed keys. Outside a room the
    // table is only stored, and goes out with PlayerEntry when the peer enters one.
    if (peer.room != nullptr) {
        SendToRoom(*peer.room, wire::Encode(wire::PlayerProperties{peer.actor, peer.props}),
                   peer.actor);
    }
}

void RoomServer::JoinFailed(Peer& peer, JoinError error, const char* text) {
    SendTo(peer.id, wire::Encode(wire::JoinFailed{error, text}));
}

// On false the client has already been sent the reason, so callers simply return. Admits works the
// same way.
bool RoomServer::NameFree(Peer& peer, const Lobby& lobby, const std::string& name) {
    if (lobby.rooms.size() >= m_Config.maxRoomsPerLobby) {
        JoinFailed(peer, JoinError::ServerFull, "too many rooms; raise maxRoomsPerLobby");
        return false;
    }
    if (lobby.rooms.contains(name)) {
        JoinFailed(peer, JoinError::NameTaken, "a room of that name exists");
        return false;
    }
    return true;
}

bool RoomServer::Admits(Peer& peer, const Room& room) {
    if (!room.open) {
        JoinFailed(peer, JoinError::Closed, "the room is closed");
        return false;
    }
    // Compared with capacity and not maxPlayers, since a maxPlayers of 0 stands for the server's
    // own cap.
    if (static_cast<int>(room.actors.size()) >= room.capacity) {
        JoinFailed(peer, JoinError::Full, "the room is full");
        return false;
    }
    return true;
}

void RoomServer::HandleCreate(Peer& peer, const wire::CreateRoom& create, double now) {
    if (peer.room != nullptr) {
        JoinFailed(peer, JoinError::AlreadyInRoom, "already in a room");
        return;
    }
    // Tested before any hashing, so a name that is already taken costs neither a password try nor
    // a worker's time.
    if (!NameFree(peer, m_Lobbies[peer.lobby], create.name)) {
        return;
    }
    const json& props = create.options.customProperties;
    auto pw = props.find(netservice::kPasswordProperty);
    // A password that is missing, not a string or empty makes an unprotected room, which is
    // finished right away without a worker.
    if (pw == props.end() || !pw->is_string() || pw->get_ref<const std::string&>().empty()) {
        FinishCreate(peer, create, std::nullopt);
        return;
    }
    // Creating a protected room costs one hash, like a try.
    if (!TakePasswordTry(peer, nullptr, now)) {
        JoinFailed(peer, JoinError::TooManyAttempts, "too many password tries");
        return;
    }
    PasswordJob job;
    job.password = pw->get<std::string>();
    PendingPassword pending;
    pending.create = true;
    // The whole request is kept because the room is built from it once the hash arrives. No name
    // is held meanwhile: if two peers ask for the same one, the first to finish gets it.
    pending.request = create;
    SubmitPassword(peer, job, std::move(pending));
}

void RoomServer::FinishCreate(Peer& peer, const wire::CreateRoom& create,
                              std::optional<PasswordHash> hash) {
    // Checked again: the lobby may have changed while the hash was made.
    Lobby& lobby = m_Lobbies[peer.lobby];
    const std::string& name = create.name;
    if (!NameFree(peer, lobby, name)) {
        return;
    }
    // Claimed after the local checks. No refusal follows, so a reserved name gets its room, and
    // LeaveRoom removes the entry when the last player goes.
    if (!m_Directory.Reserve(peer.lobby, name, m_Config.processId)) {
        JoinFailed(peer, JoinError::NameTaken, "a room of that name exists");
        return;
    }
    auto room = std::make_unique<Room>();
    room->name = name;
    room->lobby = peer.lobby;
    room->serial = m_NextRoomSerial++;
    room->visible = create.options.visible;
    room->open = create.options.open;
    room->maxPlayers = create.options.maxPlayers;
    // With a cap of 10, a request for 0 gives 10 seats, 4 gives 4 and 20 gives 10. RoomEntry still
    // reports the number asked for.
    room->capacity = room->maxPlayers == 0
                         ? m_Config.roomPlayerCap
                         : std::min<int>(room->maxPlayers, m_Config.roomPlayerCap);
    room->properties = create.options.customProperties;
    room->lobbyProperties = create.options.lobbyProperties;
    // The password stays only as a hash; everyone else sees the marker.
    if (hash) {
        room->password = std::move(hash);
        // Replaces the clear password before EnterRoom sends the properties to players and
        // publishes the room.
        room->properties[netservice::kPasswordProperty] = netservice::kProtectedMarker;
        room->passwordTries = TokenBucket(m_Config.roomPasswordTriesPerSecond, 10, 0);
    }
    // Taken before the pointer moves into the map. The room itself stays at the same address,
    // which the room pointers held by peers rely on.
    Room& placed = *room;
    lobby.rooms.emplace(name, std::move(room));
    // The creator enters like any joiner and, being first, becomes actor 1 and master.
    EnterRoom(peer, placed);
}

bool RoomServer::TakePasswordTry(Peer& peer, Room* room, double now) {
    // Every bucket is asked, so a refused try still costs the peer its own.
    bool allowed = peer.passwordTries.Take(1, now);
    // The call stands on the left of && so that the address is charged even when the peer's own
    // budget has refused.
    allowed = m_Addresses.TakePasswordTry(peer.address, now) && allowed;
    if (room != nullptr) {
        // The shared room budget is drawn on only when the first two agreed, so a peer that is out
        // of tries cannot use up those of everyone else.
        allowed = allowed && room->passwordTries.Take(1, now);
    }
    return allowed;
}

// Queues one password job and remembers what to do with its answer. A peer can have one job under
// way, and the flag is set only once the job is accepted. Failures are answered here, which is why
// the callers ignore the result.
bool RoomServer::SubmitPassword(Peer& peer, PasswordJob& job, PendingPassword pending) {
    if (peer.passwordPending) {
        JoinFailed(peer, JoinError::TooManyAttempts, "a password check is under way");
        return false;
    }
    job.ticket = m_NextTicket++;
    if (!m_Passwords.Submit(job)) {
        JoinFailed(peer, JoinError::ServerFull, "password checks are busy; try again");
        return false;
    }
    ++m_Stats.passwordChecks;
    peer.passwordPending = true;
    pending.peer = peer.id;
    // Stored after the job is handed over, yet no answer can come too early: answers are matched
    // in Tick, on the thread that runs this.
    m_PendingPasswords.emplace(job.ticket, std::move(pending));
    return true;
}

void RoomServer::CollectPasswordAnswers() {
    m_Answers.clear();
    m_Passwords.Collect(m_Answers);
    for (PasswordAnswer& answer : m_Answers) {
        auto it = m_PendingPasswords.find(answer.ticket);
        if (it == m_PendingPasswords.end()) {
            continue;
        }
        // Moved out before the entry is erased, so a ticket is answered once and the request
        // outlives its place in the map.
        const PendingPassword pending = std::move(it->second);
        m_PendingPasswords.erase(it);
        auto peer = m_Peers.find(pending.peer);
        if (peer == m_Peers.end()) {
            continue; // left while its password was checked
        }
        // Cleared before the outcome is known, so the peer can try again after a wrong password.
        peer->second.passwordPending = false;
        AnswerPassword(peer->second, pending, answer);
    }
}

void RoomServer::AnswerPassword(Peer& peer, const PendingPassword& pending,
                                PasswordAnswer& answer) {
    // The peer may have entered an unprotected room while its password was being checked.
    if (peer.room != nullptr) {
        JoinFailed(peer, JoinError::AlreadyInRoom, "already in a room");
        return;
    }
    if (pending.create) {
        if (!answer.ok) {
            JoinFailed(peer, JoinError::ServerFull, "the password could not be kept");
            return;
        }
        FinishCreate(peer, pending.request, std::move(answer.made));
        return;
    }
    Lobby& lobby = m_Lobbies[pending.lobby];
    auto it = lobby.rooms.find(pending.room);
    // The name alone is not enough: if room 7 emptied and room 9 took its name during the check,
    // the answer was worked out against the old room's hash and must not open the new one.
    if (it == lobby.rooms.end() || it->second->serial != pending.serial) {
        JoinFailed(peer, JoinError::NotFound, "no such room");
        return;
    }
    Room& room = *it->second;
    if (!answer.ok) {
        JoinFailed(peer, JoinError::WrongPassword, "wrong password");
        return;
    }
    // Asked a second time, because the last seat may have gone or the room may have been closed
    // during the check.
    if (!Admits(peer, room)) {
        return;
    }
    EnterRoom(peer, room);
}

void RoomServer::HandleJoin(Peer& peer, const wire::JoinRoom& join, double now) {
    if (peer.room != nullptr) {
        JoinFailed(peer, JoinError::AlreadyInRoom, "already in a room");
        return;
    }
    // Every join replays a room's history to the joiner: a budget per address.
    if (!m_Addresses.TakeJoin(peer.address, now)) {
        JoinFailed(peer, JoinError::TooManyAttempts, "too many joins; wait a moment");
        return;
    }
    Lobby& lobby = m_Lobbies[peer.lobby];
    auto it = lobby.rooms.find(join.name);
    if (it == lobby.rooms.end()) {
        JoinFailed(peer, JoinError::NotFound, "no such room");
        return;
    }
    Room& room = *it->second;
    // Comes before the password step, so a closed or full room costs no try and no hash.
    if (!Admits(peer, room)) {
        return;
    }
    if (room.password) {
        if (!TakePasswordTry(peer, &room, now)) {
            JoinFailed(peer, JoinError::TooManyAttempts, "too many password tries");
            return;
        }
        PasswordJob job;
        job.password = join.password;
        // The job carries a copy of the hash, so the worker never touches the room, which may be
        // destroyed before the check ends.
        job.check = room.password;
        PendingPassword pending;
        pending.lobby = peer.lobby;
        pending.room = room.name;
        pending.serial = room.serial;
        SubmitPassword(peer, job, std::move(pending));
        return;
    }
    EnterRoom(peer, room);
}

// Describes a room for one of two audiences. Players inside get all properties; the lobby view
// holds just the keys named in lobbyProperties, and skips a named key the room does not have.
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

// Updates the directory at once but only marks the lobby as changed; the members hear of it when
// Tick next pushes the list.
void RoomServer::PublishRoom(Room& room) {
    m_Directory.Publish(room.lobby, RoomEntry(room, true));
    m_Lobbies[room.lobby].dirty = true;
}

void RoomServer::SendFullList(const Peer& peer) {
    m_Pages.clear();
    m_Lobbies[peer.lobby].feed.FullList(m_Pages);
    for (const wire::RoomList& page : m_Pages) {
        SendTo(peer.id, wire::Encode(page));
    }
}

void RoomServer::PushRoomList(const std::string& key, Lobby& lobby, double now) {
    // Changes are coalesced: a room list at most every roomListSeconds,
    // holding only what changed since the last one.
    lobby.dirty = false;
    // With an interval of 2 seconds, a push at 10 holds further changes back until 12 or later,
    // and they then go out together.
    lobby.nextPush = now + m_Config.roomListSeconds;
    m_Directory.List(key, m_Listing.rooms);
    m_Pages.clear();
    // Runs even when nobody is in the lobby, so that the feed is up to date for the next peer's
    // full list.
    lobby.feed.Update(m_Listing.rooms, m_Pages);
    m_Targets.assign(lobby.members.begin(), lobby.members.end());
    if (m_Targets.empty()) {
        return;
    }
    for (const wire::RoomList& page : m_Pages) {
        netservice::EncodeMessage(wire::Encode(page), m_Encoded);
        m_Output.Send(m_Targets, Channel::Reliable, m_Encoded);
    }
}

// Seats a peer and brings it up to date. Callers must have checked that it is in no room and that
// there is space, as neither is tested here.
void RoomServer::EnterRoom(Peer& peer, Room& room) {
    if (peer.inLobby) {
        m_Lobbies[peer.lobby].members.erase(peer.id);
        peer.inLobby = false;
    }
    // Numbers only go up and are not reused after a player leaves, so a newcomer cannot inherit
    // the view block of someone who left.
    peer.actor = room.nextActor++;
    peer.room = &room;
    if (room.actors.empty()) {
        room.master = peer.actor;
    }
    // Added before the reply is built, so the player list in Joined includes the newcomer itself.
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
    // Widened before multiplying, so the product cannot overflow an int. Actor 3 gets 3 *
    // kViewsPerActor, the start of the block HandleInstantiate accepts from it.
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

// Takes a peer out of its room and cleans up what it owned; it does nothing for a peer outside
// one. The last player to leave destroys the room. Otherwise the rest hear of the departure, then
// the destroyed views, then any new master.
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
        // The directory entry goes first because its key is read from the room, which the erase
        // below destroys.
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
        // Drops calls the leaver made and also calls kept on the leaver's own views. Otherwise a
        // later joiner would be sent calls for objects that are gone.
        return c.sender == actor || (c.viewId >= netservice::kViewsPerActor && ownView(c.viewId));
    });

    // The leaver is already out of actors, so passing 0 reaches exactly those who remain.
    SendToRoom(room, wire::Encode(wire::ActorMessage{actor}, MessageKind::PlayerLeft), 0);
    if (!destroyed.views.empty()) {
        SendToRoom(room, wire::Encode(destroyed), 0);
    }
    if (room.master == actor) {
        // The map is sorted by actor number: when 2 leaves a room of 2, 5 and 7, the role passes
        // to 5.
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
    // A flag absent from the request keeps its present value. The result goes to everyone, the
    // master included.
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
    // Kept on the room so that EnterRoom can tell later joiners which level to load.
    room.scene = level.scene;
    // The old level's objects and kept calls go with it: every player makes
    // its own again in the new one, so keeping them would replay dead bodies
    // to later joiners and use up each actor's share one level at a time.
    room.objects.clear();
    room.buffered.clear();
    SendToRoom(room, wire::Encode(level, MessageKind::LevelLoaded), peer.actor);
}

void RoomServer::Relay(Peer& peer, Channel channel, const netservice::RelayMessage& message) {
    // Events may go unreliable and streams on any channel; calls keep order.
    if (channel != Channel::Reliable && message.kind == MessageKind::Rpc) {
        ++m_Stats.malformed;
        return;
    }
    // Checked here because relayed messages skip Handle, where the handshake test for all other
    // kinds stands.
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
    // Set from the server's own record, whatever the request said, because the relay decides by
    // owner who may call or stream.
    made.ownerActor = peer.actor;
    const json encoded = wire::Encode(made, MessageKind::Instantiated);
    RoomObject object;
    object.viewId = viewId;
    object.owner = peer.actor;
    netservice::EncodeMessage(encoded, object.message);
    const auto ownerOf = [](const RoomObject& o) { return o.owner; };
    // The count is left unlimited here because the per-actor limit above has covered it; this
    // check is about bytes.
    if (CheckKeep({SIZE_MAX, m_Config.maxObjectBytesPerRoom}, Room::Usage(room.objects, 0, ownerOf),
                  Room::Usage(room.objects, room.master, ownerOf),
                  Room::Usage(room.objects, peer.actor, ownerOf), room.master == peer.actor,
                  room.capacity, object.message.size()) != KeepVerdict::Keep) {
        Refuse(peer, "an instantiation past maxObjectBytesPerRoom or the sender's share");
        return;
    }
    room.objects.push_back(std::move(object));
    SendToRoom(room, encoded, peer.actor);
}

void RoomServer::SendTo(PeerId peer, const json& message, Channel channel) {
    netservice::EncodeMessage(message, m_Encoded);
    // m_Encoded is overwritten by the next message, so the output has to send or copy the bytes
    // before it returns.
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
    // Tested first, so nothing is encoded for a room with no one to hear it.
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
    // Copied because Forget destroys the peer it belongs to, and Close still needs it. The refusal
    // is sent before both, while the link is open.
    const PeerId id = peer.id;
    Forget(id); // peer is gone after this line
    m_Output.Close(id);
}

void RoomServer::Tick(double now) {
    // Done on each tick, not once a second, so a join waiting on its password is finished at the
    // first tick after the answer is ready.
    CollectPasswordAnswers();
    if (now >= m_NextSecond) {
        m_NextSecond = now + 1.0;
        m_Addresses.Sweep(now);
        std::vector<PeerId> kick;
        std::vector<PeerId> silent;
        std::vector<PeerId> late;
        // Ids are gathered first because Kick erases from m_Peers, which must not happen during
        // this loop. The else-if chain puts a peer in one list at most, so the lookups below find
        // it.
        for (auto& [id, peer] : m_Peers) {
            // Counts checks in a row that saw drops: with a limit of 3, drops in two checks and
            // then a clean one start again from 0.
            peer.excessSeconds = peer.droppedThisSecond ? peer.excessSeconds + 1 : 0;
            peer.droppedThisSecond = false;
            if (peer.excessSeconds >= m_Config.excessSecondsToKick) {
                kick.push_back(id);
            } else if (!peer.welcomed && now - peer.connectedAt > m_Config.handshakeSeconds) {
                late.push_back(id); // traffic does not stand in for a Hello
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
        for (PeerId id : late) {
            Kick(m_Peers.at(id), RefuseReason::Timeout, "no handshake in time");
        }
    }
    for (auto it = m_Lobbies.begin(); it != m_Lobbies.end();) {
        Lobby& lobby = it->second;
        if (lobby.rooms.empty() && lobby.members.empty()) {
            // Peers hold their lobby as a key and not a pointer, so an erased lobby is simply made
            // again when one of them next uses it.
            it = m_Lobbies.erase(it); // versions are the client's to choose: keep none idle
            continue;
        }
        if (lobby.dirty && now >= lobby.nextPush) {
            PushRoomList(it->first, lobby, now);
        }
        ++it;
    }
}

} // namespace server
