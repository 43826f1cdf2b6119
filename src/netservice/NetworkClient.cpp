/*
 * Drives one client's connection through repeated Service calls, which poll the transport,
 * dispatch what its callbacks queued, serialise views when due and ping when idle. Requests check
 * the state, encode a message and hand it to the transport; answers come back later through the
 * same queue. Queued items carry the m_Generation they were made under, so leftovers of an earlier
 * connection cannot alter the current one. Stream values wait apart in m_InboxBytes, and their
 * items refer to them by offset until the queue is drained.
 */
#include "netservice/NetworkClient.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "netservice/RelayedStream.h"

#include <algorithm>
#include <chrono>

namespace netservice {

using nlohmann::json;

namespace {

// An idle client says so this often, well inside the server's 10 s timeout.
constexpr double kKeepAliveSeconds = 2.0;

double SteadySeconds() {
    // The start is fixed on the first call, so times begin near zero and, being steady, do not
    // jump when the wall clock is set.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

NetworkClient::NetworkClient(std::unique_ptr<ClientTransport> transport, ClientSettings settings)
    : m_Transport(std::move(transport)), m_Settings(std::move(settings)) {
    SetSerializationRate(m_Settings.serializationRate);
}

NetworkClient::~NetworkClient() {
    // Only the transport is closed here; no listener hears of it, and items still queued are
    // dropped with the object.
    if (m_State != ClientState::Disconnected) {
        m_Transport->Disconnect();
    }
}

void NetworkClient::Service() {
    Service(SteadySeconds());
}

void NetworkClient::Service(double nowSeconds) {
    // Later sends are stamped with this time until the next call. The due times are compared with
    // it too, so one client must not mix this overload's clock with another.
    m_Now = nowSeconds;
    m_Transport->Poll(*this); // sends what was queued since the last call
    // Earlier sends left with the poll, so from here on the flag tracks only what this call itself
    // writes.
    m_Unflushed = false;
    Dispatch();
    // With an interval of 0.1 s and a pass due at 5.0, a call at 5.03 sets the next to 5.1 and
    // keeps the rhythm; a call at 6.0 sets it to 6.0 and forgets the passes missed between.
    if (InRoom() && m_Now >= m_NextSerialize) {
        // Catch up by skipping, never by bursting: a stalled frame sends once.
        m_NextSerialize = std::max(m_NextSerialize + m_SerializationInterval, m_Now);
        SerializeViews();
    }
    // SendMessage stamps m_LastSent for whatever it sends, so a client that streams or calls often
    // enough sends no pings.
    if (IsConnected() && m_Now - m_LastSent >= kKeepAliveSeconds) {
        SendMessage(MakeMessage(MessageKind::Ping));
    }
    // Streams written in this call leave with it, not a frame later.
    if (m_Unflushed) {
        m_Unflushed = false;
        m_Transport->Flush();
    }
}

// --- transport events, queued for Dispatch() ---

void NetworkClient::OnTransportConnected() {
    m_Inbox.push_back({Inbound::Type::Connected, {}, DisconnectCause::None, m_Generation});
}

void NetworkClient::OnTransportReceived(Channel, std::span<const uint8_t> bytes) {
    // Streams are most of the traffic: their values wait as they came, for
    // the view to read, and never become a decoded message.
    RelayedStream stream;
    const StreamRead read = ReadRelayedStream(bytes, stream);
    if (read == StreamRead::Stream) {
        Inbound in{Inbound::Type::Stream, {}, DisconnectCause::None, m_Generation};
        in.streamSender = stream.senderActor;
        in.streamView = stream.viewId;
        // Taken before the insert below, so it marks where these values begin. An offset survives
        // the buffer's reallocation, where a pointer or span would not.
        in.valuesAt = m_InboxBytes.size();
        in.valuesSize = stream.values.size();
        in.valueCount = stream.count;
        m_InboxBytes.insert(m_InboxBytes.end(), stream.values.begin(), stream.values.end());
        m_Inbox.push_back(std::move(in));
        return;
    }
    std::optional<Message> message;
    // A result that is neither Stream nor Other leaves message empty and is counted as malformed
    // below, without trying the full decoder.
    if (read == StreamRead::Other) {
        message = DecodeMessage(bytes, Sender::Server);
    }
    if (!message) {
        // Only the first ten are logged, so a steady run of bad messages cannot flood the log; the
        // count goes on.
        if (++m_Malformed <= 10) {
            engine::Debug::LogFormat("net: dropped a malformed message of {} bytes", bytes.size());
        }
        return;
    }
    m_Inbox.push_back(
        {Inbound::Type::Message, std::move(*message), DisconnectCause::None, m_Generation});
}

void NetworkClient::OnTransportDisconnected(bool timedOut) {
    DisconnectCause cause = timedOut ? DisconnectCause::Timeout : DisconnectCause::ServerClosed;
    // While still Connecting the link never stood, so this replaces both the timeout and the
    // closed cause. The state is read now, not at dispatch, when it may have changed.
    if (m_State == ClientState::Connecting) {
        cause = DisconnectCause::ServerUnreachable;
    }
    m_Inbox.push_back({Inbound::Type::Disconnected, {}, cause, m_Generation});
}

// --- dispatch ---

void NetworkClient::Dispatch() {
    if (m_PendingLoad) {
        // Own load requests go first, even while room traffic is held.
        const SceneRef scene = std::move(*m_PendingLoad);
        // Cleared before the request runs: the loader may call LoadLevel again, and a reset
        // afterwards would throw that new request away.
        m_PendingLoad.reset();
        RequestSceneLoad(scene);
    }
    // The flag is tested before each item, so a handler that starts a scene load leaves the rest
    // queued for a later Service. Items queued by a handler are taken in this same loop while it
    // runs.
    while (m_QueueRunning && m_InboxHead < m_Inbox.size()) {
        // Moved out first: a handler may queue more (a local call, a disconnect).
        Inbound in = std::move(m_Inbox[m_InboxHead++]);
        switch (in.type) {
        case Inbound::Type::Connected:
            // A connect event that arrives after Disconnect() finds another state and is ignored.
            // Otherwise Hello is sent first, carrying the version, region and nick.
            if (m_State == ClientState::Connecting && in.generation == m_Generation) {
                wire::Hello hello;
                hello.version = m_Version;
                hello.region = m_Region;
                hello.nick = m_Nick;
                SendMessage(wire::Encode(hello));
                m_State = ClientState::Handshaking;
            }
            break;
        case Inbound::Type::Disconnected:
            if (in.generation == m_Generation) {
                // The item that Disconnect() queues has the current generation and takes this path
                // too, so the room is reset here and not inside that call.
                Finish(in.cause);
            } else {
                // Reported after a newer connect started: tell, change nothing.
                Notify([&](NetworkListener& l) { l.OnDisconnected(in.cause); });
            }
            break;
        case Inbound::Type::Message:
            if (in.generation == m_Generation) {
                HandleMessage(in.message);
            }
            break;
        case Inbound::Type::Stream:
            if (in.generation == m_Generation) {
                HandleStream(in);
            }
            break;
        }
    }
    // The bytes may go only when no item is left, since waiting streams still hold offsets into
    // them. After a pause both stay, and m_InboxHead remembers how far dispatch came.
    if (m_InboxHead == m_Inbox.size()) {
        m_Inbox.clear();
        m_InboxBytes.clear();
        m_InboxHead = 0;
    }
}

void NetworkClient::Finish(DisconnectCause cause) {
    m_Transport->Disconnect();
    ResetRoom();
    m_InLobby = false;
    m_PendingCreate = false;
    m_RoomList.clear();
    // Set before the listeners are told, so one that reconnects from OnDisconnected passes the
    // state check in ConnectToRegion.
    m_State = ClientState::Disconnected;
    engine::Debug::LogFormat("net: disconnected ({})", ToString(cause));
    Notify([&](NetworkListener& l) { l.OnDisconnected(cause); });
}

void NetworkClient::ResetRoom() {
    m_Room = RoomInfo{};
    m_Players.clear();
    m_Master = 0;
    m_ViewBase = 0;
    m_NextViewOffset = 1;
    m_ViewOwners.clear();
    // Only the actor number is cleared; the local nick and properties survive for the next room.
    m_Local.actorNumber = 0;
}

void NetworkClient::RequestSceneLoad(const SceneRef& scene) {
    // Recorded even when no loader is set, in which case the queue keeps running.
    m_CurrentScene = scene;
    if (!m_SceneLoader) {
        return;
    }
    // Paused before the loader is called: one that finishes at once and resumes the queue inside
    // the call must not have that undone afterwards.
    m_QueueRunning = false; // the loader's game resumes it once the scene stands
    m_SceneLoader(scene);
}

// --- requests ---

bool NetworkClient::SendMessage(const json& message, Channel channel) {
    EncodeMessage(message, m_SendBuffer);
    if (!m_Transport->Send(channel, m_SendBuffer)) {
        return false;
    }
    // m_Now is the time of the last Service call, not of this send. A message sent between calls
    // waits for the next poll, as only Service flushes.
    m_LastSent = m_Now;
    m_Unflushed = true;
    return true;
}

bool NetworkClient::ConnectUsingSettings(const std::string& gameVersion) {
    return ConnectToRegion(m_Settings.region, gameVersion);
}

bool NetworkClient::ConnectToRegion(const std::string& region, const std::string& gameVersion) {
    if (m_State != ClientState::Disconnected) {
        return false;
    }
    if (m_Offline) {
        engine::Debug::Log("net: offline mode is on; not connecting");
        return false;
    }
    if (region.empty() || region.size() > kMaxRegionBytes || gameVersion.empty() ||
        gameVersion.size() > kMaxVersionBytes) {
        engine::Debug::LogFormat("net: bad region or version '{}' '{}'", region, gameVersion);
        return false;
    }
    // Raised before the new attempt, so items still queued from the previous connection no longer
    // match and cannot act on this one.
    ++m_Generation;
    m_Region = region;
    m_Version = gameVersion;
    if (!m_Transport->Connect(m_Settings.host, m_Settings.port)) {
        // The state is still Disconnected, so the caller may simply try again. A true result below
        // means only that the attempt has begun; the outcome arrives through the queue.
        return false;
    }
    m_State = ClientState::Connecting;
    engine::Debug::LogFormat("net: connecting to {}:{} region {} version {}", m_Settings.host,
                             m_Settings.port, region, gameVersion);
    return true;
}

void NetworkClient::Disconnect() {
    if (m_State == ClientState::Disconnected) {
        return;
    }
    m_Transport->Disconnect();
    // Messages already queued now carry an old number and are skipped, while the item pushed next
    // matches and reaches Finish. Listeners therefore hear of the disconnect from a later
    // dispatch, not from inside this call.
    ++m_Generation;
    m_Inbox.push_back(
        {Inbound::Type::Disconnected, {}, DisconnectCause::ClientRequest, m_Generation});
    // Changed at once, so requests made before that dispatch are refused.
    m_State = ClientState::Disconnected;
}

void NetworkClient::SetNickName(const std::string& nick) {
    m_Nick = nick.size() > kMaxNameBytes ? nick.substr(0, kMaxNameBytes) : nick;
    m_Local.nickName = m_Nick;
    // When not connected nothing is sent; the stored nick goes out with the next Hello.
    if (IsConnected()) {
        SendMessage(wire::Encode(wire::SetNickname{m_Nick}));
    }
}

void NetworkClient::SetLocalProperties(const json& table) {
    if (!table.is_object()) {
        return;
    }
    m_Local.properties = table;
    // The local player also has an entry in the room's list, and both copies must agree.
    for (NetPlayer& p : m_Players) {
        if (p.isLocal) {
            p.properties = table;
        }
    }
    if (IsConnected()) {
        SendMessage(wire::Encode(wire::SetPlayerProperties{table, true}));
    }
}

bool NetworkClient::JoinLobby() {
    if (m_State != ClientState::ConnectedToMaster) {
        return false;
    }
    // The state stays as it is; true says only that the transport took the request.
    return SendMessage(MakeMessage(MessageKind::JoinLobby));
}

bool NetworkClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (m_State != ClientState::ConnectedToMaster || !IsBoundedName(name) ||
        !options.customProperties.is_object() || options.customProperties.size() > kMaxProperties ||
        options.lobbyProperties.size() > kMaxProperties) {
        return false;
    }
    if (!SendMessage(wire::Encode(wire::CreateRoom{name, options}))) {
        return false;
    }
    // Changed only after a successful send, so a failed one leaves the client free to retry.
    // Joining also blocks a second create or join, as both require ConnectedToMaster.
    m_State = ClientState::Joining;
    // Creating and joining share one state, and this flag tells them apart.
    m_PendingCreate = true;
    return true;
}

bool NetworkClient::JoinRoom(const std::string& name, const std::string& password) {
    if (m_State != ClientState::ConnectedToMaster || !IsBoundedName(name) ||
        password.size() > kMaxPasswordBytes) {
        return false;
    }
    if (!SendMessage(wire::Encode(wire::JoinRoom{name, password}))) {
        return false;
    }
    m_State = ClientState::Joining;
    m_PendingCreate = false;
    return true;
}

bool NetworkClient::LeaveRoom() {
    // Outside a room nothing is sent, because the first test ends the condition. The room's data
    // is not cleared here, only the state moves.
    if (!InRoom() || !SendMessage(MakeMessage(MessageKind::LeaveRoom))) {
        return false;
    }
    m_State = ClientState::Leaving;
    return true;
}

const NetPlayer* NetworkClient::FindPlayer(int actor) const {
    for (const NetPlayer& p : m_Players) {
        if (p.actorNumber == actor) {
            // Points into m_Players, so it must not be kept past a change to the list, such as the
            // clear in ResetRoom.
            return &p;
        }
    }
    return nullptr;
}

bool NetworkClient::SetRoomVisible(bool visible) {
    if (!IsMasterClient()) {
        return false;
    }
    // The open flag goes as an empty optional, so the request names visibility alone. m_Room is
    // not touched here.
    return SendMessage(wire::Encode(wire::SetRoomFlags{visible, std::nullopt}));
}

bool NetworkClient::SetRoomOpen(bool open) {
    if (!IsMasterClient()) {
        return false;
    }
    return SendMessage(wire::Encode(wire::SetRoomFlags{std::nullopt, open}));
}

void NetworkClient::SetSceneLoader(std::function<void(const SceneRef&)> loader) {
    m_SceneLoader = std::move(loader);
}

void NetworkClient::LoadLevel(const SceneRef& scene) {
    // Only names are checked; a build index passes as it is.
    if (const auto* name = std::get_if<std::string>(&scene);
        name != nullptr && !IsBoundedName(*name)) {
        engine::Debug::Log("net: a level load needs a scene name of 1 to 64 bytes");
        return;
    }
    // Loaded by the next dispatch, not here. A second call before then replaces the first scene,
    // though each may already have been sent to the server.
    m_PendingLoad = scene;
    if (IsMasterClient() && m_AutoSyncScene) {
        SendMessage(wire::Encode(wire::LoadLevel{scene}));
    }
}

bool NetworkClient::Rpc(int viewId, const std::string& method, RpcTarget target, const json& args) {
    if (!InRoom() || method.empty() || method.size() > kMaxMethodBytes || !args.is_array() ||
        args.size() > kMaxArguments) {
        return false;
    }
    // The server would refuse it; say so here where the caller can see it.
    if (viewId >= kViewsPerActor && !IsMine(viewId)) {
        engine::Debug::LogFormat("net: call {} on view {} that is not ours", method, viewId);
        return false;
    }
    if (!SendMessage(wire::Encode(wire::Rpc{viewId, method, target, args}))) {
        // Nothing is queued locally when the send fails, so a call cannot run here and nowhere
        // else.
        return false;
    }
    // The local run goes through the inbox in the same encoding as a received call. It waits
    // behind traffic that has already arrived, is held while the queue is paused, and never runs
    // inside the caller.
    if (target != RpcTarget::Others) {
        RpcCall local;
        local.senderActor = m_Local.actorNumber;
        local.viewId = viewId;
        local.method = method;
        local.args = args;
        m_Inbox.push_back({Inbound::Type::Message,
                           Message{MessageKind::RpcCall, wire::Encode(local)},
                           DisconnectCause::None, m_Generation});
    }
    return true;
}

int NetworkClient::AddEventHandler(EventHandler handler) {
    // Ids only count up, so a removed handler's id is not handed out again and a late second
    // removal finds nothing.
    const int id = m_NextHandlerId++;
    m_EventLinks.emplace_back(id, m_Events.Connect(std::move(handler)));
    return id;
}

void NetworkClient::RemoveEventHandler(int id) {
    std::erase_if(m_EventLinks, [id](const auto& link) { return link.first == id; });
}

bool NetworkClient::RaiseEvent(uint8_t code, const json& content, bool reliable,
                               ReceiverGroup receivers) {
    if (!InRoom()) {
        return false;
    }
    return SendMessage(wire::Encode(wire::RaiseEvent{code, content, reliable, receivers}),
                       reliable ? Channel::Reliable : Channel::Unreliable);
}

void NetworkClient::AddListener(NetworkListener* listener) {
    // A null or already known listener is ignored, so adding one twice does not get it called
    // twice.
    const bool known = std::any_of(m_ListenerLinks.begin(), m_ListenerLinks.end(),
                                   [listener](const auto& link) { return link.first == listener; });
    if (listener != nullptr && !known) {
        // The slot keeps the raw pointer and owns nothing: a listener must be removed before it is
        // destroyed.
        m_ListenerLinks.emplace_back(listener,
                                     m_Listeners.Connect([listener] { return listener; }));
    }
}

void NetworkClient::RemoveListener(NetworkListener* listener) {
    std::erase_if(m_ListenerLinks, [listener](const auto& link) { return link.first == listener; });
}

} // namespace netservice
