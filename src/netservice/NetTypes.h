#pragma once

#include "netservice/Protocol.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace netservice {

// A room as the lobby lists it. properties holds only the lobby-visible ones;
// a protected room's "Password" reads kProtectedMarker.
struct RoomInfo {
    std::string name;
    bool visible = true;
    bool open = true;
    int playerCount = 0;
    uint8_t maxPlayers = 0;
    nlohmann::json properties = nlohmann::json::object();
};

struct RoomOptions {
    bool visible = true;
    bool open = true;
    uint8_t maxPlayers = 0; // 0: up to the server's own room cap
    // A non-empty string "Password" makes the room protected: the server keeps
    // only its salted hash and shows kProtectedMarker in its place.
    nlohmann::json customProperties = nlohmann::json::object();
    std::vector<std::string> lobbyProperties; // keys of customProperties the lobby shows
};

struct NetPlayer {
    int actorNumber = 0;
    std::string nickName;
    nlohmann::json properties = nlohmann::json::object();
    bool isLocal = false;
};

// A level named by scene name or by build index.
using SceneRef = std::variant<std::string, int>;

using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>; // x, y, z, w

// What the game needs to create one networked object.
struct InstantiateInfo {
    int viewId = 0;
    int ownerActor = 0;
    std::string templateName;
    Vec3 position{};
    Quat rotation{0, 0, 0, 1};
    uint8_t group = 0;
    nlohmann::json data = nlohmann::json::array();
};

struct RpcCall {
    int viewId = 0;
    std::string method;
    nlohmann::json args = nlohmann::json::array();
    int senderActor = 0;
};

struct RoomEvent {
    uint8_t code = 0;
    nlohmann::json content;
    int senderActor = 0;
};

enum class DisconnectCause : uint8_t {
    None,
    ClientRequest,     // Disconnect() was called
    ServerUnreachable, // the connection never stood
    Timeout,           // the server went silent
    ProtocolMismatch,  // the server speaks another protocol version
    UnknownRegion,
    Kicked, // rate limit or a refused handshake
    ServerClosed,
};

const char* ToString(DisconnectCause cause);

} // namespace netservice
