#pragma once

#include "netservice/Message.h"
#include "netservice/NetTypes.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One struct per message kind that carries fields, with its encode and decode
// pair; the client and the server both speak through these. Encode gives the
// whole map, kind included, for EncodeMessage. Decode reads a body that
// DecodeMessage has checked against its kind, so it cannot fail. Kinds with
// no fields (Ping, JoinLobby, LeaveRoom, LobbyJoined, Left) are
// MakeMessage(kind) alone. Calls, events and streams the server relays from
// their bytes (RelayMessage.h, RelayedStream.h); the stream a view sends is
// written by hand (EncodeStreamMessage) so that it does not allocate.
namespace netservice::wire {

// --- client to server ---

struct Hello {
    int protocol = kProtocolVersion;
    std::string version;
    std::string region;
    std::string nick;
};
nlohmann::json Encode(const Hello& m);
void Decode(const nlohmann::json& body, Hello& out);

struct SetNickname {
    std::string nick;
};
nlohmann::json Encode(const SetNickname& m);
void Decode(const nlohmann::json& body, SetNickname& out);

struct SetPlayerProperties {
    nlohmann::json props = nlohmann::json::object();
    bool clear = false; // replace the table rather than merge into it
};
nlohmann::json Encode(const SetPlayerProperties& m);
void Decode(const nlohmann::json& body, SetPlayerProperties& out);

struct CreateRoom {
    std::string name;
    RoomOptions options;
};
nlohmann::json Encode(const CreateRoom& m);
void Decode(const nlohmann::json& body, CreateRoom& out);

struct JoinRoom {
    std::string name;
    std::string password; // empty: sent without one
};
nlohmann::json Encode(const JoinRoom& m);
void Decode(const nlohmann::json& body, JoinRoom& out);

// A flag left empty stays as it is.
struct SetRoomFlags {
    std::optional<bool> visible;
    std::optional<bool> open;
};
nlohmann::json Encode(const SetRoomFlags& m);
void Decode(const nlohmann::json& body, SetRoomFlags& out);

// LoadLevel from the master, LevelLoaded from the server.
struct LoadLevel {
    SceneRef scene;
};
nlohmann::json Encode(const LoadLevel& m, MessageKind kind = MessageKind::LoadLevel);
void Decode(const nlohmann::json& body, LoadLevel& out);

struct Rpc {
    int view = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    nlohmann::json args = nlohmann::json::array();
};
nlohmann::json Encode(const Rpc& m);

struct RaiseEvent {
    uint8_t code = 0;
    nlohmann::json content;
    bool reliable = true;
    ReceiverGroup receivers = ReceiverGroup::Others;
};
nlohmann::json Encode(const RaiseEvent& m);

// Instantiate from the creator (ownerActor unused), Instantiated from the
// server.
nlohmann::json Encode(const InstantiateInfo& m, MessageKind kind = MessageKind::Instantiate);
void Decode(const nlohmann::json& body, InstantiateInfo& out);

// --- server to client ---

struct Welcome {
    std::string region;
};
nlohmann::json Encode(const Welcome& m);
void Decode(const nlohmann::json& body, Welcome& out);

struct Refused {
    RefuseReason reason{};
    std::string text;
};
nlohmann::json Encode(const Refused& m);
void Decode(const nlohmann::json& body, Refused& out);

// Rooms added or changed since the last list, the names of those gone;
// reset: the list replaces what came before (a new lobby member's first).
struct RoomList {
    std::vector<RoomInfo> rooms;
    std::vector<std::string> gone;
    bool reset = false;
};
nlohmann::json Encode(const RoomList& m);
void Decode(const nlohmann::json& body, RoomList& out);

struct JoinFailed {
    JoinError error{};
    std::string text;
};
nlohmann::json Encode(const JoinFailed& m);
void Decode(const nlohmann::json& body, JoinFailed& out);

struct Joined {
    RoomInfo room;
    int actor = 0;
    int master = 0;
    std::vector<NetPlayer> players; // isLocal is the reader's to set
    std::optional<SceneRef> scene;  // empty until the master loads a level
    int64_t viewBase = 0;
};
nlohmann::json Encode(const Joined& m);
void Decode(const nlohmann::json& body, Joined& out);

// PlayerEntered is one player entry.
nlohmann::json EncodePlayerEntered(const NetPlayer& player);
void Decode(const nlohmann::json& body, NetPlayer& out);

// PlayerLeft and MasterChanged name one actor.
struct ActorMessage {
    int actor = 0;
};
nlohmann::json Encode(const ActorMessage& m, MessageKind kind);
void Decode(const nlohmann::json& body, ActorMessage& out);

struct PlayerProperties {
    int actor = 0;
    nlohmann::json props = nlohmann::json::object();
};
nlohmann::json Encode(const PlayerProperties& m);
void Decode(const nlohmann::json& body, PlayerProperties& out);

struct RoomFlags {
    bool visible = true;
    bool open = true;
};
nlohmann::json Encode(const RoomFlags& m);
void Decode(const nlohmann::json& body, RoomFlags& out);

// RpcCall: the server writes it from the relayed bytes; the client makes
// the local copy of its own All call with this.
nlohmann::json Encode(const RpcCall& m);
void Decode(const nlohmann::json& body, RpcCall& out);

void Decode(const nlohmann::json& body, RoomEvent& out);

struct Destroyed {
    std::vector<int> views;
};
nlohmann::json Encode(const Destroyed& m);
void Decode(const nlohmann::json& body, Destroyed& out);

// The room entry of Joined and of the room list.
nlohmann::json EncodeRoomEntry(const RoomInfo& room);

nlohmann::json SceneToJson(const SceneRef& scene);
SceneRef SceneFromJson(const nlohmann::json& j);

// Decode into a new value: `wire::Decode<wire::Welcome>(body)`.
template <typename T> T Decode(const nlohmann::json& body) {
    T out;
    Decode(body, out);
    return out;
}

} // namespace netservice::wire
