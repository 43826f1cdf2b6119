// What the client does with each message the server sends: one handler per
// kind, reached through HandleMessage.
#include "netservice/NetworkClient.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace netservice {

using nlohmann::json;

namespace {

// Folds the server's refusal codes into the causes listeners know. BadHello, RateLimit and
// ServerFull have no case of their own, so they fall to the default and come out as Kicked, as
// does any code added later without a case here.
DisconnectCause CauseOf(RefuseReason reason) {
    switch (reason) {
    case RefuseReason::ProtocolVersion:
        return DisconnectCause::ProtocolMismatch;
    case RefuseReason::UnknownRegion:
        return DisconnectCause::UnknownRegion;
    case RefuseReason::Timeout:
        return DisconnectCause::Timeout;
    default:
        return DisconnectCause::Kicked;
    }
}

} // namespace

// Decodes the body into the type its kind calls for and passes it on; the room list and the join
// reply go on as raw JSON and are decoded in their handlers, after the state check. Kinds without
// a case are dropped silently. StreamData is one of them, since streams are queued as their own
// inbox type and handled by HandleStream.
void NetworkClient::HandleMessage(const Message& message) {
    const json& body = message.body;
    switch (message.kind) {
    case MessageKind::Welcome:
        return HandleWelcome(wire::Decode<wire::Welcome>(body));
    case MessageKind::Refused:
        return HandleRefused(wire::Decode<wire::Refused>(body));
    case MessageKind::LobbyJoined:
        return HandleLobbyJoined();
    case MessageKind::RoomList:
        return HandleRoomList(body);
    case MessageKind::JoinFailed:
        return HandleJoinFailed(wire::Decode<wire::JoinFailed>(body));
    case MessageKind::Joined:
        return HandleJoined(body);
    case MessageKind::Left:
        return HandleLeft();
    case MessageKind::PlayerEntered:
        return HandlePlayerEntered(wire::Decode<NetPlayer>(body));
    case MessageKind::PlayerLeft:
        return HandlePlayerLeft(wire::Decode<wire::ActorMessage>(body));
    case MessageKind::MasterChanged:
        return HandleMasterChanged(wire::Decode<wire::ActorMessage>(body));
    case MessageKind::PlayerProperties:
        return HandlePlayerProperties(wire::Decode<wire::PlayerProperties>(body));
    case MessageKind::RoomFlags:
        return HandleRoomFlags(wire::Decode<wire::RoomFlags>(body));
    case MessageKind::LevelLoaded:
        return HandleLevelLoaded(wire::Decode<wire::LoadLevel>(body));
    case MessageKind::RpcCall:
        return HandleRpcCall(wire::Decode<RpcCall>(body));
    case MessageKind::Event:
        return HandleEvent(wire::Decode<RoomEvent>(body));
    case MessageKind::Instantiated:
        return HandleInstantiated(wire::Decode<InstantiateInfo>(body));
    case MessageKind::Destroyed:
        return HandleDestroyed(wire::Decode<wire::Destroyed>(body));
    default:
        return;
    }
}

void NetworkClient::HandleWelcome(const wire::Welcome& welcome) {
    if (m_State != ClientState::Handshaking) {
        return;
    }
    // State and region are set before the listeners run, so a hook already sees IsConnected() as
    // true and the region the server reported.
    m_State = ClientState::ConnectedToMaster;
    m_Region = welcome.region;
    Notify([](NetworkListener& l) { l.OnConnectedToMaster(); });
}

// The server's text goes only to the log; the cause passed to Finish is derived from the reason
// code.
void NetworkClient::HandleRefused(const wire::Refused& refused) {
    engine::Debug::LogFormat("net: the server refused us: {}", refused.text);
    ++m_Generation; // whatever is still queued belongs to the dead link
    Finish(CauseOf(refused.reason));
}

void NetworkClient::HandleLobbyJoined() {
    m_InLobby = true;
    Notify([](NetworkListener& l) { l.OnJoinedLobby(); });
}

// Merges a list message into m_RoomList in a fixed order: reset, removals, then additions. With A
// and B listed, a message with A gone and rooms B and C leaves the new B and C. A name that is
// both gone and listed therefore stays, with its new entry. Messages that arrive outside the lobby
// are ignored.
void NetworkClient::HandleRoomList(const json& body) {
    if (!m_InLobby) {
        return;
    }
    // Only what changed since the last list, unless it is a reset.
    wire::RoomList list;
    wire::Decode(body, list);
    if (list.reset) {
        m_RoomList.clear();
    }
    for (const std::string& name : list.gone) {
        std::erase_if(m_RoomList, [&](const RoomInfo& r) { return r.name == name; });
    }
    for (RoomInfo& info : list.rooms) {
        // A known room is overwritten in place and keeps its position; a new one goes to the end,
        // so names stay unique.
        auto it = std::find_if(m_RoomList.begin(), m_RoomList.end(),
                               [&](const RoomInfo& r) { return r.name == info.name; });
        if (it != m_RoomList.end()) {
            *it = std::move(info);
        } else {
            m_RoomList.push_back(std::move(info));
        }
    }
    Notify([&](NetworkListener& l) { l.OnRoomListUpdate(m_RoomList); });
}

void NetworkClient::HandleJoinFailed(const wire::JoinFailed& failed) {
    if (m_State != ClientState::Joining) {
        return;
    }
    // The state returns to ConnectedToMaster before the hooks run, so a hook may try another room
    // straight away.
    m_State = ClientState::ConnectedToMaster;
    // Create and join share one failure message; m_PendingCreate tells which was asked. It is
    // cleared before notifying, so a create started from the hook does not lose its own flag.
    if (m_PendingCreate) {
        m_PendingCreate = false;
        Notify([&](NetworkListener& l) { l.OnCreateRoomFailed(failed.error, failed.text); });
    } else {
        Notify([&](NetworkListener& l) { l.OnJoinRoomFailed(failed.error, failed.text); });
    }
}

// Takes over the room the server describes, then settles the scene. All room fields are filled
// before OnJoinedRoom, so hooks can read Players(), IsMasterClient() and the rest, and can already
// instantiate.
void NetworkClient::HandleJoined(const json& body) {
    if (m_State != ClientState::Joining) {
        return;
    }
    wire::Joined joined;
    wire::Decode(body, joined);
    m_State = ClientState::InRoom;
    m_PendingCreate = false;
    // Being in a room ends the lobby stay; room lists still arriving are dropped by
    // HandleRoomList.
    m_InLobby = false;
    m_Room = std::move(joined.room);
    m_Local.actorNumber = joined.actor;
    m_Master = joined.master;
    m_ViewBase = static_cast<int>(joined.viewBase);
    // Offsets start again at 1 because the server has just handed out a new view id block.
    m_NextViewOffset = 1;
    m_Players = std::move(joined.players);
    for (NetPlayer& player : m_Players) {
        // Worked out here from the actor number, replacing whatever the decoded player held.
        player.isLocal = player.actorNumber == m_Local.actorNumber;
    }
    // HandlePlayerEntered does a binary search on this order, so the list must be sorted from the
    // start.
    std::sort(m_Players.begin(), m_Players.end(),
              [](const NetPlayer& a, const NetPlayer& b) { return a.actorNumber < b.actorNumber; });
    m_NextSerialize = m_Now;
    Notify([](NetworkListener& l) { l.OnJoinedRoom(); });
    // A listener may have left the room from OnJoinedRoom, so the state is checked again before
    // any scene work.
    if (!InRoom() || !m_AutoSyncScene) {
        return;
    }
    if (joined.scene) {
        // If the room's scene is already the current one, nothing is loaded again.
        if (!m_CurrentScene || *m_CurrentScene != *joined.scene) {
            RequestSceneLoad(*joined.scene);
        }
    } else if (IsMasterClient() && m_CurrentScene) {
        // The creator loaded its level before the room stood: make it the room's.
        SendMessage(wire::Encode(wire::LoadLevel{*m_CurrentScene}));
    }
}

// Also accepted while InRoom, so the server can end a stay the client did not ask to leave.
void NetworkClient::HandleLeft() {
    if (m_State != ClientState::Leaving && m_State != ClientState::InRoom) {
        return;
    }
    ResetRoom();
    m_State = ClientState::ConnectedToMaster;
    m_InLobby = false;
    Notify([](NetworkListener& l) { l.OnLeftRoom(); });
    // OnLeftRoom may already have started another join, which moves the state on;
    // OnConnectedToMaster is then skipped, as it would no longer be true.
    if (m_State == ClientState::ConnectedToMaster) {
        Notify([](NetworkListener& l) { l.OnConnectedToMaster(); });
    }
}

void NetworkClient::HandlePlayerEntered(NetPlayer player) {
    if (!InRoom()) {
        return;
    }
    player.isLocal = player.actorNumber == m_Local.actorNumber;
    // Finds the first actor number not below the new one, which keeps the list in order: with
    // actors 1, 3 and 5 present, actor 4 goes in before 5.
    const auto at =
        std::lower_bound(m_Players.begin(), m_Players.end(), player.actorNumber,
                         [](const NetPlayer& p, int actor) { return p.actorNumber < actor; });
    m_Players.insert(at, player);
    m_Room.playerCount = static_cast<int>(m_Players.size());
    Notify([&](NetworkListener& l) { l.OnPlayerEnteredRoom(player); });
}

void NetworkClient::HandlePlayerLeft(const wire::ActorMessage& left) {
    if (!InRoom()) {
        return;
    }
    const auto it = std::find_if(m_Players.begin(), m_Players.end(),
                                 [&](const NetPlayer& p) { return p.actorNumber == left.actor; });
    if (it == m_Players.end()) {
        return;
    }
    // Copied before the erase, which destroys the element; the hooks then see a list and a count
    // without this player. An actor not in the list causes neither a change nor a notification.
    const NetPlayer player = *it;
    m_Players.erase(it);
    m_Room.playerCount = static_cast<int>(m_Players.size());
    Notify([&](NetworkListener& l) { l.OnPlayerLeftRoom(player); });
}

void NetworkClient::HandleMasterChanged(const wire::ActorMessage& master) {
    if (!InRoom()) {
        return;
    }
    // Scene views change owner with this assignment, since ViewOwner answers m_Master for them. It
    // happens even if the actor is not in the list; only the notification needs a known player.
    m_Master = master.actor;
    if (const NetPlayer* player = FindPlayer(m_Master)) {
        const NetPlayer copy = *player;
        Notify([&](NetworkListener& l) { l.OnMasterClientSwitched(copy); });
    }
}

void NetworkClient::HandlePlayerProperties(const wire::PlayerProperties& update) {
    if (!InRoom()) {
        return;
    }
    for (NetPlayer& p : m_Players) {
        if (p.actorNumber == update.actor) {
            // The table is replaced as a whole, not merged: a key missing from the update is gone.
            // The hooks get a copy, so they do not depend on the list's storage.
            p.properties = update.props;
            const NetPlayer copy = p;
            Notify([&](NetworkListener& l) { l.OnPlayerPropertiesUpdate(copy); });
            return;
        }
    }
}

// Updates the local copy without notifying anyone; readers see the new flags through
// CurrentRoom().
void NetworkClient::HandleRoomFlags(const wire::RoomFlags& flags) {
    if (InRoom()) {
        m_Room.visible = flags.visible;
        m_Room.open = flags.open;
    }
}

// With synchronisation off the message is dropped, not kept, so switching it on later does not
// replay it.
void NetworkClient::HandleLevelLoaded(const wire::LoadLevel& level) {
    if (InRoom() && m_AutoSyncScene) {
        RequestSceneLoad(level.scene);
    }
}

void NetworkClient::HandleRpcCall(const RpcCall& call) {
    if (InRoom() && m_RpcHandler) {
        m_RpcHandler(call);
    }
}

void NetworkClient::HandleEvent(const RoomEvent& event) {
    if (!InRoom()) {
        return;
    }
    m_Events.Invoke(event);
}

} // namespace netservice
