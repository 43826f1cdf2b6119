#pragma once

#include "engine/core/Signal.h"
#include "netservice/ClientTransport.h"
#include "netservice/Message.h"
#include "netservice/NetStream.h"
#include "netservice/NetTypes.h"
#include "netservice/NetworkListener.h"
#include "netservice/WireMessages.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace netservice {

struct ClientSettings {
    std::string host = "127.0.0.1";
    uint16_t port = kDefaultPort;
    std::string region = "eu";    // the region ConnectUsingSettings picks
    float serializationRate = 10; // observed streams per second
};

enum class ClientState : uint8_t {
    Disconnected,
    Connecting,
    Handshaking,
    ConnectedToMaster,
    Joining,
    InRoom,
    Leaving,
};

// The game's side of the room service. Main thread only. Nothing is called
// back outside Service(): requests made between two Service() calls leave
// with the next one at the latest (what Service() itself sends, such as the
// streams, before it returns), and their results (and the local copy of an
// All call) arrive in a later Service().
class NetworkClient final : private TransportSink {
public:
    NetworkClient(std::unique_ptr<ClientTransport> transport, ClientSettings settings = {});
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // Polls the link and dispatches everything received; drives the streams.
    void Service();
    void Service(double nowSeconds);

    // --- connection ---
    bool ConnectUsingSettings(const std::string& gameVersion);
    bool ConnectToRegion(const std::string& region, const std::string& gameVersion);
    // OnDisconnected(ClientRequest) follows in the next Service().
    void Disconnect();
    ClientState State() const { return m_State; }
    bool IsConnected() const { return m_State >= ClientState::ConnectedToMaster; }
    const std::string& CurrentRegion() const { return m_Region; }
    const std::string& GameVersion() const { return m_Version; }
    // Offline rooms are not provided; switching it on makes connects fail.
    void SetOfflineMode(bool offline) { m_Offline = offline; }
    bool OfflineMode() const { return m_Offline; }

    // --- local player ---
    void SetNickName(const std::string& nick);
    const std::string& NickName() const { return m_Nick; }
    const NetPlayer& LocalPlayer() const { return m_Local; }
    // Replaces the local player's property table (the server and the room see it).
    void SetLocalProperties(const nlohmann::json& table);

    // --- lobby ---
    bool JoinLobby();
    bool InLobby() const { return m_InLobby; }
    const std::vector<RoomInfo>& RoomList() const { return m_RoomList; }

    // --- rooms ---
    // True when the request could be sent (connected, not in or joining a room,
    // and within the bounds); the outcome is OnJoinedRoom or OnCreateRoomFailed.
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    // The password is checked by the server; OnJoinRoomFailed(WrongPassword) when wrong.
    bool JoinRoom(const std::string& name, const std::string& password = {});
    bool LeaveRoom();
    bool InRoom() const { return m_State == ClientState::InRoom; }
    const RoomInfo& CurrentRoom() const { return m_Room; }
    // Players of the room in actor order, the local one included.
    const std::vector<NetPlayer>& Players() const { return m_Players; }
    const NetPlayer* FindPlayer(int actor) const;
    bool IsMasterClient() const { return InRoom() && m_Master == m_Local.actorNumber; }
    int MasterActor() const { return m_Master; }
    // Master client only; the room's copy changes when the server confirms.
    bool SetRoomVisible(bool visible);
    bool SetRoomOpen(bool open);

    // --- scene synchronisation ---
    void SetAutomaticallySyncScene(bool on) { m_AutoSyncScene = on; }
    bool AutomaticallySyncScene() const { return m_AutoSyncScene; }
    // Called in Service() whenever a level is to be loaded (own request, the
    // master's change, or the room's scene on joining). Incoming room traffic
    // is held from then on until the game calls SetMessageQueueRunning(true)
    // with the new scene in place, so its objects are not made in the old one.
    void SetSceneLoader(std::function<void(const SceneRef&)> loader);
    // The synchronised level load: loads here and, on the master client in a
    // room with synchronisation on, for every player (also later joiners).
    void LoadLevel(const SceneRef& scene);
    void SetMessageQueueRunning(bool running) { m_QueueRunning = running; }
    bool MessageQueueRunning() const { return m_QueueRunning; }

    // --- calls and events ---
    using RpcHandler = std::function<void(const RpcCall&)>;
    void SetRpcHandler(RpcHandler handler) { m_RpcHandler = std::move(handler); }
    bool Rpc(int viewId, const std::string& method, RpcTarget target,
             const nlohmann::json& args = nlohmann::json::array());

    using EventHandler = std::function<void(const RoomEvent&)>;
    // Handlers may be added and removed at any time, also while one runs;
    // one added during an event hears the events after it.
    int AddEventHandler(EventHandler handler);
    void RemoveEventHandler(int id);
    bool RaiseEvent(uint8_t code, const nlohmann::json& content, bool reliable,
                    ReceiverGroup receivers);

    // --- objects and views ---
    using InstantiateHandler = std::function<void(const InstantiateInfo&)>;
    using DestroyHandler = std::function<void(int viewId)>;
    // Other players' objects, and on joining those already in the room.
    void SetInstantiateHandler(InstantiateHandler handler) { m_OnInstantiate = std::move(handler); }
    // An object whose owner left the room.
    void SetDestroyHandler(DestroyHandler handler) { m_OnDestroy = std::move(handler); }
    // Creates an object for every player; the caller makes its own copy from
    // the returned info (view id, owner). nullopt outside a room or when the
    // view id block is used up.
    std::optional<InstantiateInfo>
    Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                uint8_t group, const nlohmann::json& data = nlohmann::json::array());
    // A view id's owner: the instantiating actor; scene views (below
    // kViewsPerActor) belong to the room and count as the master client's.
    int ViewOwner(int viewId) const;
    bool IsMine(int viewId) const;
    // The observer must outlive its registration.
    void RegisterView(int viewId, ViewObserver* observer);
    void UnregisterView(int viewId);
    void SetSerializationRate(float perSecond);

    // A listener may add or remove listeners (itself included) from a hook;
    // one added during a notification hears the ones after it.
    void AddListener(NetworkListener* listener);
    void RemoveListener(NetworkListener* listener);

    // Counters for diagnostics.
    uint64_t MalformedReceived() const { return m_Malformed; }

private:
    struct Inbound {
        enum class Type { Connected, Message, Stream, Disconnected } type;
        Message message;
        DisconnectCause cause = DisconnectCause::None;
        uint32_t generation = 0; // the connection it belongs to
        // Stream: the header, and where its values sit in m_InboxBytes.
        int streamSender = 0;
        int streamView = 0;
        size_t valuesAt = 0;
        size_t valuesSize = 0;
        size_t valueCount = 0;
    };

    void OnTransportConnected() override;
    void OnTransportReceived(Channel channel, std::span<const uint8_t> bytes) override;
    void OnTransportDisconnected(bool timedOut) override;

    void Dispatch();
    // One handler per server kind; each ignores what its state does not expect.
    void HandleMessage(const Message& message);
    void HandleWelcome(const wire::Welcome& welcome);
    void HandleRefused(const wire::Refused& refused);
    void HandleLobbyJoined();
    void HandleRoomList(const nlohmann::json& body);
    void HandleJoinFailed(const wire::JoinFailed& failed);
    void HandleJoined(const nlohmann::json& body);
    void HandleLeft();
    void HandlePlayerEntered(NetPlayer player);
    void HandlePlayerLeft(const wire::ActorMessage& left);
    void HandleMasterChanged(const wire::ActorMessage& master);
    void HandlePlayerProperties(const wire::PlayerProperties& update);
    void HandleRoomFlags(const wire::RoomFlags& flags);
    void HandleLevelLoaded(const wire::LoadLevel& level);
    void HandleRpcCall(const RpcCall& call);
    void HandleEvent(const RoomEvent& event);
    // Views and streams (NetworkClientViews.cpp).
    void HandleInstantiated(const InstantiateInfo& info);
    void HandleDestroyed(const wire::Destroyed& destroyed);
    void HandleStream(const Inbound& in);
    void ResetRoom();
    void Finish(DisconnectCause cause);
    void RequestSceneLoad(const SceneRef& scene);
    void SerializeViews();
    bool SendMessage(const nlohmann::json& message, Channel channel = Channel::Reliable);

    template <typename F> void Notify(F&& call);

    std::unique_ptr<ClientTransport> m_Transport;
    ClientSettings m_Settings;
    ClientState m_State = ClientState::Disconnected;
    std::string m_Region;
    std::string m_Version;
    std::string m_Nick;
    bool m_Offline = false;
    DisconnectCause m_PendingCause = DisconnectCause::None;

    NetPlayer m_Local;
    bool m_InLobby = false;
    bool m_PendingCreate = false;
    std::vector<RoomInfo> m_RoomList;
    RoomInfo m_Room;
    std::vector<NetPlayer> m_Players;
    int m_Master = 0;
    int m_ViewBase = 0;
    int m_NextViewOffset = 1;
    std::map<int, int> m_ViewOwners;

    bool m_AutoSyncScene = false;
    bool m_QueueRunning = true;
    std::optional<SceneRef> m_CurrentScene;
    std::optional<SceneRef> m_PendingLoad;
    std::function<void(const SceneRef&)> m_SceneLoader;

    RpcHandler m_RpcHandler;
    engine::Signal<const RoomEvent&> m_Events;
    std::vector<std::pair<int, engine::ScopedConnection>> m_EventLinks;
    int m_NextHandlerId = 1;
    InstantiateHandler m_OnInstantiate;
    DestroyHandler m_OnDestroy;
    std::map<int, ViewObserver*> m_Views;
    // Each slot answers its listener, so one walk reaches any of the hooks.
    engine::SlotList<NetworkListener*()> m_Listeners;
    std::vector<std::pair<NetworkListener*, engine::ScopedConnection>> m_ListenerLinks;

    // Received and not yet dispatched, from m_InboxHead on. Both vectors are
    // emptied (capacity kept) whenever the inbox runs dry, so steady traffic
    // does not allocate; a stream's values wait in m_InboxBytes as they came.
    std::vector<Inbound> m_Inbox;
    size_t m_InboxHead = 0;
    std::vector<uint8_t> m_InboxBytes;
    uint32_t m_Generation = 0;
    bool m_Serializing = false;
    double m_Now = 0;
    double m_NextSerialize = 0;
    double m_LastSent = 0;
    bool m_Unflushed = false; // sent since the transport last put it on the wire
    float m_SerializationInterval = 0.1f;
    uint64_t m_Malformed = 0;

    // Reused for every stream so steady streaming does not allocate.
    NetStream m_Stream;
    nlohmann::json m_StreamValues = nlohmann::json::array();
    std::vector<uint8_t> m_SendBuffer;
};

template <typename F> void NetworkClient::Notify(F&& call) {
    m_Listeners.ForEach([&call](const auto& listener) { call(*listener()); });
}

} // namespace netservice
