#pragma once

#include "netservice/NetTypes.h"
#include "server/KeptShare.h"
#include "server/PasswordHash.h"
#include "server/ServerOutput.h"
#include "server/TokenBucket.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

// An object made by network instantiation; its message is kept encoded so a
// late joiner's replay is a plain send.
struct RoomObject {
    int viewId = 0;
    int owner = 0;
    std::vector<uint8_t> message;
};

// A call kept for later joiners until its sender leaves.
struct BufferedCall {
    int sender = 0;
    int viewId = 0;
    std::vector<uint8_t> message;
};

struct Room {
    std::string name;
    std::string lobby;
    bool visible = true;
    bool open = true;
    uint8_t maxPlayers = 0;
    int capacity = 0;                                     // the effective maximum
    nlohmann::json properties = nlohmann::json::object(); // "Password" as the marker
    std::vector<std::string> lobbyProperties;
    std::optional<PasswordHash> password;
    TokenBucket passwordTries; // shared by everyone guessing at this room
    uint64_t serial = 0;       // tells a room from a later one of the same name

    std::map<int, PeerId> actors; // actor number -> peer, lowest first
    int nextActor = 1;
    int master = 0;
    std::optional<netservice::SceneRef> scene; // empty until the master loads a level
    std::vector<RoomObject> objects;
    std::vector<BufferedCall> buffered;

    // What the room keeps in all (actor 0) or from one actor.
    template <class Kept, class Owner>
    static KeptUsage Usage(const std::vector<Kept>& kept, int actor, Owner owner) {
        KeptUsage usage;
        for (const Kept& k : kept) {
            if (actor == 0 || owner(k) == actor) {
                ++usage.count;
                usage.bytes += k.message.size();
            }
        }
        return usage;
    }

    const RoomObject* FindObject(int viewId) const {
        for (const RoomObject& o : objects) {
            if (o.viewId == viewId) {
                return &o;
            }
        }
        return nullptr;
    }
};

} // namespace server
