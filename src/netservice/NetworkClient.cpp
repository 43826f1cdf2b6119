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
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

json SceneToJson(const SceneRef& scene) {
    if (const auto* name = std::get_if<std::string>(&scene)) {
        return *name;
    }
    return std::get<int>(scene);
}

SceneRef SceneFromJson(const json& j) {
    if (j.is_string()) {
        return j.get<std::string>();
    }
    return j.get<int>();
}

bool IsBoundedName(const std::string& s) {
    return !s.empty() && s.size() <= kMaxNameBytes;
}

RoomInfo ReadRoom(const json& entry) {
    RoomInfo info;
    info.name = entry["name"].get<std::string>();
    info.visible = entry["vis"].get<bool>();
    info.open = entry["open"].get<bool>();
    info.playerCount = entry["n"].get<int>();
    info.maxPlayers = static_cast<uint8_t>(entry["max"].get<int>());
    info.properties = entry["props"];
    return info;
}

NetPlayer ReadPlayer(const json& entry, int localActor) {
    NetPlayer player;
    player.actorNumber = entry["a"].get<int>();
    player.nickName = entry["nick"].get<std::string>();
    player.properties = entry["props"];
    player.isLocal = player.actorNumber == localActor;
    return player;
}

DisconnectCause CauseOf(int refuseCode) {
    switch (static_cast<RefuseReason>(refuseCode)) {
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

NetworkClient::NetworkClient(std::unique_ptr<ClientTransport> transport, ClientSettings settings)
    : m_Transport(std::move(transport)), m_Settings(std::move(settings)) {
    SetSerializationRate(m_Settings.serializationRate);
}

NetworkClient::~NetworkClient() {
    if (m_State != ClientState::Disconnected) {
        m_Transport->Disconnect();
    }
}

void NetworkClient::Service() {
    Service(SteadySeconds());
}

void NetworkClient::Service(double nowSeconds) {
    m_Now = nowSeconds;
    m_Transport->Poll(*this); // sends what was queued since the last call
    m_Unflushed = false;
    Dispatch();
    if (InRoom() && m_Now >= m_NextSerialize) {
        // Catch up by skipping, never by bursting: a stalled frame sends once.
        m_NextSerialize = std::max(m_NextSerialize + m_SerializationInterval, m_Now);
        SerializeViews();
    }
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
        in.valuesAt = m_InboxBytes.size();
        in.valuesSize = stream.values.size();
        in.valueCount = stream.count;
        m_InboxBytes.insert(m_InboxBytes.end(), stream.values.begin(), stream.values.end());
        m_Inbox.push_back(std::move(in));
        return;
    }
    std::optional<Message> message;
    if (read == StreamRead::Other) {
        message = DecodeMessage(bytes, Sender::Server);
    }
    if (!message) {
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
    if (m_State == ClientState::Connecting) {
        cause = DisconnectCause::ServerUnreachable;
    }
    m_Inbox.push_back({Inbound::Type::Disconnected, {}, cause, m_Generation});
}

// --- dispatch ---

template <typename F> void NetworkClient::Notify(F&& call) {
    ++m_DispatchDepth;
    for (size_t i = 0; i < m_Listeners.size(); ++i) {
        if (NetworkListener* listener = m_Listeners[i]) {
            call(*listener);
        }
    }
    --m_DispatchDepth;
    SweepRemoved();
}

void NetworkClient::SweepRemoved() {
    if (m_DispatchDepth > 0 || !m_Removed) {
        return;
    }
    m_Removed = false;
    std::erase(m_Listeners, nullptr);
    std::erase_if(m_EventHandlers, [](const auto& h) { return !h.second; });
}

void NetworkClient::Dispatch() {
    if (m_PendingLoad) {
        // Own load requests go first, even while room traffic is held.
        const SceneRef scene = std::move(*m_PendingLoad);
        m_PendingLoad.reset();
        RequestSceneLoad(scene);
    }
    while (m_QueueRunning && m_InboxHead < m_Inbox.size()) {
        // Moved out first: a handler may queue more (a local call, a disconnect).
        Inbound in = std::move(m_Inbox[m_InboxHead++]);
        switch (in.type) {
        case Inbound::Type::Connected:
            if (m_State == ClientState::Connecting && in.generation == m_Generation) {
                json hello = MakeMessage(MessageKind::Hello);
                hello["pv"] = kProtocolVersion;
                hello["ver"] = m_Version;
                hello["reg"] = m_Region;
                hello["nick"] = m_Nick;
                SendMessage(hello);
                m_State = ClientState::Handshaking;
            }
            break;
        case Inbound::Type::Disconnected:
            if (in.generation == m_Generation) {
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
    m_Local.actorNumber = 0;
}

void NetworkClient::RequestSceneLoad(const SceneRef& scene) {
    m_CurrentScene = scene;
    if (!m_SceneLoader) {
        return;
    }
    m_QueueRunning = false; // the loader's game resumes it once the scene stands
    m_SceneLoader(scene);
}

void NetworkClient::HandleMessage(const Message& message) {
    const json& body = message.body;
    const bool inRoom = m_State == ClientState::InRoom;
    switch (message.kind) {
    case MessageKind::Welcome:
        if (m_State != ClientState::Handshaking) {
            break;
        }
        m_State = ClientState::ConnectedToMaster;
        m_Region = StringField(body, "reg");
        Notify([](NetworkListener& l) { l.OnConnectedToMaster(); });
        break;
    case MessageKind::Refused: {
        const DisconnectCause cause = CauseOf(static_cast<int>(IntField(body, "c")));
        engine::Debug::LogFormat("net: the server refused us: {}", StringField(body, "msg"));
        ++m_Generation; // whatever is still queued belongs to the dead link
        Finish(cause);
        break;
    }
    case MessageKind::LobbyJoined:
        m_InLobby = true;
        Notify([](NetworkListener& l) { l.OnJoinedLobby(); });
        break;
    case MessageKind::RoomList:
        if (!m_InLobby) {
            break;
        }
        m_RoomList.clear();
        for (const json& entry : body["rooms"]) {
            m_RoomList.push_back(ReadRoom(entry));
        }
        Notify([&](NetworkListener& l) { l.OnRoomListUpdate(m_RoomList); });
        break;
    case MessageKind::JoinFailed: {
        if (m_State != ClientState::Joining) {
            break;
        }
        m_State = ClientState::ConnectedToMaster;
        const auto error = static_cast<JoinError>(IntField(body, "c"));
        const std::string text = StringField(body, "msg");
        if (m_PendingCreate) {
            m_PendingCreate = false;
            Notify([&](NetworkListener& l) { l.OnCreateRoomFailed(error, text); });
        } else {
            Notify([&](NetworkListener& l) { l.OnJoinRoomFailed(error, text); });
        }
        break;
    }
    case MessageKind::Joined:
        if (m_State == ClientState::Joining) {
            HandleJoined(body);
        }
        break;
    case MessageKind::Left:
        if (m_State != ClientState::Leaving && m_State != ClientState::InRoom) {
            break;
        }
        ResetRoom();
        m_State = ClientState::ConnectedToMaster;
        m_InLobby = false;
        Notify([](NetworkListener& l) { l.OnLeftRoom(); });
        if (m_State == ClientState::ConnectedToMaster) {
            Notify([](NetworkListener& l) { l.OnConnectedToMaster(); });
        }
        break;
    case MessageKind::PlayerEntered: {
        if (!inRoom) {
            break;
        }
        NetPlayer player = ReadPlayer(body, m_Local.actorNumber);
        const auto at =
            std::lower_bound(m_Players.begin(), m_Players.end(), player.actorNumber,
                             [](const NetPlayer& p, int actor) { return p.actorNumber < actor; });
        m_Players.insert(at, player);
        m_Room.playerCount = static_cast<int>(m_Players.size());
        Notify([&](NetworkListener& l) { l.OnPlayerEnteredRoom(player); });
        break;
    }
    case MessageKind::PlayerLeft: {
        if (!inRoom) {
            break;
        }
        const int actor = static_cast<int>(IntField(body, "a"));
        const auto it = std::find_if(m_Players.begin(), m_Players.end(),
                                     [&](const NetPlayer& p) { return p.actorNumber == actor; });
        if (it == m_Players.end()) {
            break;
        }
        const NetPlayer player = *it;
        m_Players.erase(it);
        m_Room.playerCount = static_cast<int>(m_Players.size());
        Notify([&](NetworkListener& l) { l.OnPlayerLeftRoom(player); });
        break;
    }
    case MessageKind::MasterChanged: {
        if (!inRoom) {
            break;
        }
        m_Master = static_cast<int>(IntField(body, "a"));
        if (const NetPlayer* master = FindPlayer(m_Master)) {
            const NetPlayer copy = *master;
            Notify([&](NetworkListener& l) { l.OnMasterClientSwitched(copy); });
        }
        break;
    }
    case MessageKind::PlayerProperties: {
        if (!inRoom) {
            break;
        }
        const int actor = static_cast<int>(IntField(body, "a"));
        for (NetPlayer& p : m_Players) {
            if (p.actorNumber == actor) {
                p.properties = body["props"];
                const NetPlayer copy = p;
                Notify([&](NetworkListener& l) { l.OnPlayerPropertiesUpdate(copy); });
                break;
            }
        }
        break;
    }
    case MessageKind::RoomFlags:
        if (inRoom) {
            m_Room.visible = body["vis"].get<bool>();
            m_Room.open = body["open"].get<bool>();
        }
        break;
    case MessageKind::LevelLoaded:
        if (inRoom && m_AutoSyncScene) {
            RequestSceneLoad(SceneFromJson(body["scene"]));
        }
        break;
    case MessageKind::RpcCall:
        if (inRoom && m_RpcHandler) {
            RpcCall call;
            call.senderActor = static_cast<int>(IntField(body, "s"));
            call.viewId = static_cast<int>(IntField(body, "view"));
            call.method = StringField(body, "m");
            call.args = body.value("args", json::array());
            m_RpcHandler(call);
        }
        break;
    case MessageKind::Event: {
        if (!inRoom) {
            break;
        }
        RoomEvent event;
        event.senderActor = static_cast<int>(IntField(body, "s"));
        event.code = static_cast<uint8_t>(IntField(body, "code"));
        event.content = body.value("c", json());
        ++m_DispatchDepth;
        for (size_t i = 0; i < m_EventHandlers.size(); ++i) {
            if (m_EventHandlers[i].second) {
                // A copy: the handler may remove itself while it runs.
                const EventHandler handler = m_EventHandlers[i].second;
                handler(event);
            }
        }
        --m_DispatchDepth;
        SweepRemoved();
        break;
    }
    case MessageKind::Instantiated: {
        if (!inRoom) {
            break;
        }
        InstantiateInfo info;
        info.viewId = static_cast<int>(IntField(body, "view"));
        info.ownerActor = static_cast<int>(IntField(body, "o"));
        info.templateName = StringField(body, "tmpl");
        for (size_t i = 0; i < 3; ++i) {
            info.position[i] = body["pos"][i].get<float>();
        }
        for (size_t i = 0; i < 4; ++i) {
            info.rotation[i] = body["rot"][i].get<float>();
        }
        info.group = static_cast<uint8_t>(body.value("g", 0));
        info.data = body.value("data", json::array());
        m_ViewOwners[info.viewId] = info.ownerActor;
        if (m_OnInstantiate) {
            m_OnInstantiate(info);
        }
        break;
    }
    case MessageKind::Destroyed:
        if (!inRoom) {
            break;
        }
        for (const json& view : body["views"]) {
            const int viewId = view.get<int>();
            m_ViewOwners.erase(viewId);
            m_Views.erase(viewId);
            if (m_OnDestroy) {
                m_OnDestroy(viewId);
            }
        }
        break;
    default:
        break;
    }
}

void NetworkClient::HandleStream(const Inbound& in) {
    if (m_State != ClientState::InRoom) {
        return;
    }
    const auto it = m_Views.find(in.streamView);
    // The server checks the owner too; this keeps a stale stream out.
    if (it == m_Views.end() || IsMine(in.streamView) ||
        ViewOwner(in.streamView) != in.streamSender) {
        return;
    }
    m_Stream.BeginRead(std::span<const uint8_t>(m_InboxBytes).subspan(in.valuesAt, in.valuesSize),
                       in.valueCount);
    it->second->OnSerialize(m_Stream);
}

void NetworkClient::HandleJoined(const json& body) {
    m_State = ClientState::InRoom;
    m_PendingCreate = false;
    m_InLobby = false;
    m_Room = ReadRoom(body["room"]);
    m_Local.actorNumber = static_cast<int>(IntField(body, "actor"));
    m_Master = static_cast<int>(IntField(body, "master"));
    m_ViewBase = static_cast<int>(IntField(body, "vbase"));
    m_NextViewOffset = 1;
    m_Players.clear();
    for (const json& entry : body["players"]) {
        m_Players.push_back(ReadPlayer(entry, m_Local.actorNumber));
    }
    std::sort(m_Players.begin(), m_Players.end(),
              [](const NetPlayer& a, const NetPlayer& b) { return a.actorNumber < b.actorNumber; });
    m_NextSerialize = m_Now;
    Notify([](NetworkListener& l) { l.OnJoinedRoom(); });
    if (!InRoom() || !m_AutoSyncScene) {
        return;
    }
    if (const auto scene = body.find("scene"); scene != body.end()) {
        const SceneRef roomScene = SceneFromJson(*scene);
        if (!m_CurrentScene || *m_CurrentScene != roomScene) {
            RequestSceneLoad(roomScene);
        }
    } else if (IsMasterClient() && m_CurrentScene) {
        // The creator loaded its level before the room stood: make it the room's.
        json level = MakeMessage(MessageKind::LoadLevel);
        level["scene"] = SceneToJson(*m_CurrentScene);
        SendMessage(level);
    }
}

// --- requests ---

bool NetworkClient::SendMessage(const json& message, Channel channel) {
    EncodeMessage(message, m_SendBuffer);
    if (!m_Transport->Send(channel, m_SendBuffer)) {
        return false;
    }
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
    ++m_Generation;
    m_Region = region;
    m_Version = gameVersion;
    if (!m_Transport->Connect(m_Settings.host, m_Settings.port)) {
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
    ++m_Generation;
    m_Inbox.push_back(
        {Inbound::Type::Disconnected, {}, DisconnectCause::ClientRequest, m_Generation});
    m_State = ClientState::Disconnected;
}

void NetworkClient::SetNickName(const std::string& nick) {
    m_Nick = nick.size() > kMaxNameBytes ? nick.substr(0, kMaxNameBytes) : nick;
    m_Local.nickName = m_Nick;
    if (IsConnected()) {
        json message = MakeMessage(MessageKind::SetNickname);
        message["nick"] = m_Nick;
        SendMessage(message);
    }
}

void NetworkClient::SetLocalProperties(const json& table) {
    if (!table.is_object()) {
        return;
    }
    m_Local.properties = table;
    for (NetPlayer& p : m_Players) {
        if (p.isLocal) {
            p.properties = table;
        }
    }
    if (IsConnected()) {
        json message = MakeMessage(MessageKind::SetPlayerProperties);
        message["props"] = table;
        message["clear"] = true;
        SendMessage(message);
    }
}

bool NetworkClient::JoinLobby() {
    if (m_State != ClientState::ConnectedToMaster) {
        return false;
    }
    return SendMessage(MakeMessage(MessageKind::JoinLobby));
}

bool NetworkClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (m_State != ClientState::ConnectedToMaster || !IsBoundedName(name) ||
        !options.customProperties.is_object() || options.customProperties.size() > kMaxProperties ||
        options.lobbyProperties.size() > kMaxProperties) {
        return false;
    }
    json message = MakeMessage(MessageKind::CreateRoom);
    message["name"] = name;
    message["vis"] = options.visible;
    message["open"] = options.open;
    message["max"] = options.maxPlayers;
    message["props"] = options.customProperties;
    message["lobby"] = options.lobbyProperties;
    if (!SendMessage(message)) {
        return false;
    }
    m_State = ClientState::Joining;
    m_PendingCreate = true;
    return true;
}

bool NetworkClient::JoinRoom(const std::string& name, const std::string& password) {
    if (m_State != ClientState::ConnectedToMaster || !IsBoundedName(name) ||
        password.size() > kMaxPasswordBytes) {
        return false;
    }
    json message = MakeMessage(MessageKind::JoinRoom);
    message["name"] = name;
    if (!password.empty()) {
        message["pw"] = password;
    }
    if (!SendMessage(message)) {
        return false;
    }
    m_State = ClientState::Joining;
    m_PendingCreate = false;
    return true;
}

bool NetworkClient::LeaveRoom() {
    if (!InRoom() || !SendMessage(MakeMessage(MessageKind::LeaveRoom))) {
        return false;
    }
    m_State = ClientState::Leaving;
    return true;
}

const NetPlayer* NetworkClient::FindPlayer(int actor) const {
    for (const NetPlayer& p : m_Players) {
        if (p.actorNumber == actor) {
            return &p;
        }
    }
    return nullptr;
}

bool NetworkClient::SetRoomVisible(bool visible) {
    if (!IsMasterClient()) {
        return false;
    }
    json message = MakeMessage(MessageKind::SetRoomFlags);
    message["vis"] = visible;
    return SendMessage(message);
}

bool NetworkClient::SetRoomOpen(bool open) {
    if (!IsMasterClient()) {
        return false;
    }
    json message = MakeMessage(MessageKind::SetRoomFlags);
    message["open"] = open;
    return SendMessage(message);
}

void NetworkClient::SetSceneLoader(std::function<void(const SceneRef&)> loader) {
    m_SceneLoader = std::move(loader);
}

void NetworkClient::LoadLevel(const SceneRef& scene) {
    if (const auto* name = std::get_if<std::string>(&scene);
        name != nullptr && !IsBoundedName(*name)) {
        engine::Debug::Log("net: a level load needs a scene name of 1 to 64 bytes");
        return;
    }
    m_PendingLoad = scene;
    if (IsMasterClient() && m_AutoSyncScene) {
        json message = MakeMessage(MessageKind::LoadLevel);
        message["scene"] = SceneToJson(scene);
        SendMessage(message);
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
    json message = MakeMessage(MessageKind::Rpc);
    message["view"] = viewId;
    message["m"] = method;
    message["t"] = static_cast<int>(target);
    message["args"] = args;
    if (!SendMessage(message)) {
        return false;
    }
    if (target != RpcTarget::Others) {
        json local = MakeMessage(MessageKind::RpcCall);
        local["s"] = m_Local.actorNumber;
        local["view"] = viewId;
        local["m"] = method;
        local["args"] = args;
        m_Inbox.push_back({Inbound::Type::Message, Message{MessageKind::RpcCall, std::move(local)},
                           DisconnectCause::None, m_Generation});
    }
    return true;
}

int NetworkClient::AddEventHandler(EventHandler handler) {
    const int id = m_NextHandlerId++;
    m_EventHandlers.emplace_back(id, std::move(handler));
    return id;
}

void NetworkClient::RemoveEventHandler(int id) {
    for (auto& [handlerId, handler] : m_EventHandlers) {
        if (handlerId == id) {
            handler = nullptr;
            m_Removed = true;
        }
    }
    SweepRemoved();
}

bool NetworkClient::RaiseEvent(uint8_t code, const json& content, bool reliable,
                               ReceiverGroup receivers) {
    if (!InRoom()) {
        return false;
    }
    json message = MakeMessage(MessageKind::RaiseEvent);
    message["code"] = code;
    message["c"] = content;
    message["rel"] = reliable;
    message["r"] = static_cast<int>(receivers);
    return SendMessage(message, reliable ? Channel::Reliable : Channel::Unreliable);
}

std::optional<InstantiateInfo> NetworkClient::Instantiate(const std::string& templateName,
                                                          const Vec3& position,
                                                          const Quat& rotation, uint8_t group,
                                                          const json& data) {
    if (!InRoom() || !IsBoundedName(templateName) || !data.is_array() ||
        data.size() > kMaxArguments) {
        return std::nullopt;
    }
    if (m_NextViewOffset >= kViewsPerActor) {
        engine::Debug::Log("net: this player has used up its view ids in this room");
        return std::nullopt;
    }
    InstantiateInfo info;
    info.viewId = m_ViewBase + m_NextViewOffset;
    info.ownerActor = m_Local.actorNumber;
    info.templateName = templateName;
    info.position = position;
    info.rotation = rotation;
    info.group = group;
    info.data = data;
    json message = MakeMessage(MessageKind::Instantiate);
    message["view"] = info.viewId;
    message["tmpl"] = templateName;
    message["pos"] = position;
    message["rot"] = rotation;
    message["g"] = group;
    message["data"] = data;
    if (!SendMessage(message)) {
        return std::nullopt;
    }
    ++m_NextViewOffset;
    m_ViewOwners[info.viewId] = info.ownerActor;
    return info;
}

int NetworkClient::ViewOwner(int viewId) const {
    if (viewId < kViewsPerActor) {
        return m_Master;
    }
    const auto it = m_ViewOwners.find(viewId);
    return it == m_ViewOwners.end() ? 0 : it->second;
}

bool NetworkClient::IsMine(int viewId) const {
    return InRoom() && ViewOwner(viewId) == m_Local.actorNumber;
}

void NetworkClient::RegisterView(int viewId, ViewObserver* observer) {
    PARKOUR_ASSERT(!m_Serializing, "views may not change while they are serialised");
    if (observer != nullptr) {
        m_Views[viewId] = observer;
    }
}

void NetworkClient::UnregisterView(int viewId) {
    PARKOUR_ASSERT(!m_Serializing, "views may not change while they are serialised");
    m_Views.erase(viewId);
}

void NetworkClient::SetSerializationRate(float perSecond) {
    m_SerializationInterval = perSecond > 0 ? 1.0f / perSecond : 0.1f;
}

void NetworkClient::SerializeViews() {
    m_Serializing = true;
    for (const auto& [viewId, observer] : m_Views) {
        if (!IsMine(viewId)) {
            continue;
        }
        m_Stream.BeginWrite(m_StreamValues);
        observer->OnSerialize(m_Stream);
        if (m_Stream.Written() > 0 && m_Stream.Written() <= kMaxStreamValues) {
            EncodeStreamMessage(viewId, m_StreamValues, m_SendBuffer);
            if (m_Transport->Send(Channel::Stream, m_SendBuffer)) {
                m_LastSent = m_Now;
                m_Unflushed = true;
            }
        }
    }
    m_Serializing = false;
}

void NetworkClient::AddListener(NetworkListener* listener) {
    if (listener != nullptr &&
        std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end()) {
        m_Listeners.push_back(listener);
    }
}

void NetworkClient::RemoveListener(NetworkListener* listener) {
    for (NetworkListener*& l : m_Listeners) {
        if (l == listener) {
            l = nullptr;
            m_Removed = true;
        }
    }
    SweepRemoved();
}

} // namespace netservice
