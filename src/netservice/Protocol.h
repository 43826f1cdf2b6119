#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The wire protocol shared by the client library and parkour-server. Every
// message is one msgpack map with the kind under "k"; docs/networking.md
// lists the fields of each kind.
namespace netservice {

// Bumped whenever a message changes shape; the server refuses other versions.
inline constexpr int kProtocolVersion = 2;
inline constexpr uint16_t kDefaultPort = 27960;

// ENet channels. Control, calls, reliable events and replays share channel 0
// so their order is kept; streams are unreliable-sequenced on their own.
enum class Channel : uint8_t {
    Reliable = 0,
    Stream = 1,
    Unreliable = 2,
};
inline constexpr size_t kChannelCount = 3;

enum class MessageKind : uint8_t {
    // client -> server
    Hello = 1,
    Ping = 2,
    SetNickname = 3,
    SetPlayerProperties = 4,
    JoinLobby = 5,
    CreateRoom = 6,
    JoinRoom = 7,
    LeaveRoom = 8,
    SetRoomFlags = 9,
    LoadLevel = 10,
    Rpc = 11,
    RaiseEvent = 12,
    Instantiate = 13,
    Stream = 14,
    // server -> client
    Welcome = 32,
    Refused = 33,
    LobbyJoined = 34,
    RoomList = 35,
    JoinFailed = 36,
    Joined = 37,
    Left = 38,
    PlayerEntered = 39,
    PlayerLeft = 40,
    MasterChanged = 41,
    PlayerProperties = 42,
    RoomFlags = 43,
    LevelLoaded = 44,
    RpcCall = 45,
    Event = 46,
    Instantiated = 47,
    Destroyed = 48,
    StreamData = 49,
};

// Why a create or join was refused (JoinFailed "c").
enum class JoinError : uint8_t {
    BadRequest = 1,
    NotFound = 2,
    Full = 3,
    Closed = 4,
    WrongPassword = 5,
    NameTaken = 6,
    AlreadyInRoom = 7,
    ServerFull = 8,
    TooManyAttempts = 9,
};

// Why the server refused a handshake (Refused "c").
enum class RefuseReason : uint8_t {
    ProtocolVersion = 1,
    UnknownRegion = 2,
    BadHello = 3,
    RateLimit = 4,
    Timeout = 5,
    ServerFull = 6,
};

enum class RpcTarget : uint8_t { All = 0, Others = 1, AllBuffered = 2 };
enum class ReceiverGroup : uint8_t { Others = 0, All = 1, MasterClient = 2 };

// Bounds on what a peer may send. The decoder rejects anything larger.
inline constexpr size_t kMaxMessageBytes = 8192;
inline constexpr size_t kMaxStreamMessageBytes = 1024;
inline constexpr size_t kMaxNestingDepth = 8;
inline constexpr size_t kMaxNameBytes = 64;       // room names, nicknames, templates
inline constexpr size_t kMaxKeyBytes = 32;        // property keys
inline constexpr size_t kMaxProperties = 32;      // entries of a property table
inline constexpr size_t kMaxPropertyBytes = 1024; // one property table, encoded
inline constexpr size_t kMaxPasswordBytes = 64;
inline constexpr size_t kMaxVersionBytes = 32;
inline constexpr size_t kMaxRegionBytes = 16;
inline constexpr size_t kMaxMethodBytes = 64;
inline constexpr size_t kMaxArguments = 16;
inline constexpr size_t kMaxStreamValues = 32;

// Bounds on what the server sends, so it never sends what a client refuses:
// the server's caps come from these and the client's decoder checks them.
inline constexpr size_t kMaxRoomPlayers = 32;      // seats of one room; Joined lists this many
inline constexpr size_t kRoomsPerListMessage = 64; // room entries (and removals) per RoomList

// A room, scene or template name within the bound the server checks.
inline bool IsBoundedName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes;
}

// View ids: scene views use 1..kViewsPerActor-1; an actor's instantiated
// objects use actor * kViewsPerActor + 1 .. + kViewsPerActor - 1, a block the
// server hands to each actor when it enters a room.
inline constexpr int kViewsPerActor = 1000;

// The non-secret stand-in the lobby and the room see for a protected room's
// "Password" property. The real password never leaves the server's hash.
inline constexpr const char* kPasswordProperty = "Password";
inline constexpr const char* kProtectedMarker = "*";

} // namespace netservice
