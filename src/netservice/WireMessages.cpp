/*
 * Maps the message structs to json objects under the short wire keys, and back. Encoders start
 * from MakeMessage, except the one for an entering player, which adds the kind to a player entry;
 * rooms, scenes and players have shared helpers so that both directions agree on their layout.
 * Decoders index required keys directly and give optional ones a fallback. This relies on the body
 * having been checked first, because indexing a const json with a missing key is undefined
 * behaviour, not an exception.
 */
#include "netservice/WireMessages.h"

#include "netservice/WireKeys.h"

namespace netservice::wire {

using nlohmann::json;

namespace {

// Narrows with no range check of its own, so the value must already be known to fit an int.
int Int(const json& body, const char* name) {
    return static_cast<int>(IntField(body, name));
}

// An optional field that was checked when present.
json ValueOr(const json& body, const char* name, json fallback) {
    // Absent and null differ: a key that is present with a null value gives that null, not the
    // fallback.
    const auto it = body.find(name);
    return it == body.end() ? std::move(fallback) : *it;
}

// Carries no kind, so the same entry serves inside the player list of Joined and as the base of
// PlayerEntered. isLocal is left out because it depends on who is reading.
json PlayerEntry(const NetPlayer& player) {
    json entry = json::object();
    entry[key::kPlayer] = player.actorNumber;
    entry[key::kNick] = player.nickName;
    entry[key::kProps] = player.properties;
    return entry;
}

// The reverse of EncodeRoomEntry, with no fallbacks: all six keys must be present. maxPlayers is
// read as an int and then cut to a byte, so 256 would become 0.
RoomInfo ReadRoom(const json& entry) {
    RoomInfo info;
    info.name = entry[key::kName].get<std::string>();
    info.visible = entry[key::kVisible].get<bool>();
    info.open = entry[key::kOpen].get<bool>();
    info.playerCount = entry[key::kPlayerCount].get<int>();
    info.maxPlayers = static_cast<uint8_t>(entry[key::kMaxPlayers].get<int>());
    info.properties = entry[key::kProps];
    return info;
}

} // namespace

// The scene goes out as a bare name or number with no tag beside it. The json type alone tells
// them apart, so a scene named "3" and scene number 3 stay distinct.
json SceneToJson(const SceneRef& scene) {
    if (const auto* name = std::get_if<std::string>(&scene)) {
        return *name;
    }
    return std::get<int>(scene);
}

// Whatever is not a string is read as a number; null or an array makes get throw.
SceneRef SceneFromJson(const json& j) {
    if (j.is_string()) {
        return j.get<std::string>();
    }
    return j.get<int>();
}

json EncodeRoomEntry(const RoomInfo& room) {
    json entry = json::object();
    entry[key::kName] = room.name;
    entry[key::kVisible] = room.visible;
    entry[key::kOpen] = room.open;
    entry[key::kPlayerCount] = room.playerCount;
    entry[key::kMaxPlayers] = room.maxPlayers;
    entry[key::kProps] = room.properties;
    return entry;
}

// --- client to server ---

json Encode(const Hello& m) {
    json body = MakeMessage(MessageKind::Hello);
    body[key::kProtocol] = m.protocol;
    body[key::kVersion] = m.version;
    body[key::kRegion] = m.region;
    body[key::kNick] = m.nick;
    return body;
}

void Decode(const json& body, Hello& out) {
    out.protocol = Int(body, key::kProtocol);
    out.version = StringField(body, key::kVersion);
    out.region = StringField(body, key::kRegion);
    out.nick = StringField(body, key::kNick);
}

json Encode(const SetNickname& m) {
    json body = MakeMessage(MessageKind::SetNickname);
    body[key::kNick] = m.nick;
    return body;
}

void Decode(const json& body, SetNickname& out) {
    out.nick = StringField(body, key::kNick);
}

json Encode(const SetPlayerProperties& m) {
    json body = MakeMessage(MessageKind::SetPlayerProperties);
    body[key::kProps] = m.props;
    body[key::kClear] = m.clear;
    return body;
}

void Decode(const json& body, SetPlayerProperties& out) {
    out.props = body[key::kProps];
    out.clear = BoolField(body, key::kClear, false);
}

json Encode(const CreateRoom& m) {
    json body = MakeMessage(MessageKind::CreateRoom);
    body[key::kName] = m.name;
    body[key::kVisible] = m.options.visible;
    body[key::kOpen] = m.options.open;
    body[key::kMaxPlayers] = m.options.maxPlayers;
    body[key::kProps] = m.options.customProperties;
    body[key::kLobbyProps] = m.options.lobbyProperties;
    return body;
}

// A missing flag means visible or open, and missing properties become an empty object rather than
// null. Lobby property names are appended, so the list is cleared first in case out is reused.
void Decode(const json& body, CreateRoom& out) {
    out.name = StringField(body, key::kName);
    out.options.visible = BoolField(body, key::kVisible, true);
    out.options.open = BoolField(body, key::kOpen, true);
    out.options.maxPlayers = static_cast<uint8_t>(IntField(body, key::kMaxPlayers));
    out.options.customProperties = ValueOr(body, key::kProps, json::object());
    out.options.lobbyProperties.clear();
    if (const auto it = body.find(key::kLobbyProps); it != body.end()) {
        for (const json& name : *it) {
            out.options.lobbyProperties.push_back(name.get<std::string>());
        }
    }
}

json Encode(const JoinRoom& m) {
    json body = MakeMessage(MessageKind::JoinRoom);
    body[key::kName] = m.name;
    // No password and an empty one look the same on the wire: the key is absent.
    if (!m.password.empty()) {
        body[key::kPassword] = m.password;
    }
    return body;
}

void Decode(const json& body, JoinRoom& out) {
    out.name = StringField(body, key::kName);
    out.password = StringField(body, key::kPassword);
}

// An absent key is how "no change" travels. With only open set to false, the map holds the kind
// and open, and decoding it leaves visible empty.
json Encode(const SetRoomFlags& m) {
    json body = MakeMessage(MessageKind::SetRoomFlags);
    if (m.visible) {
        body[key::kVisible] = *m.visible;
    }
    if (m.open) {
        body[key::kOpen] = *m.open;
    }
    return body;
}

void Decode(const json& body, SetRoomFlags& out) {
    // Without the reset, a reused struct would keep a flag from an earlier message that this one
    // leaves out.
    out.visible.reset();
    out.open.reset();
    if (body.contains(key::kVisible)) {
        out.visible = body[key::kVisible].get<bool>();
    }
    if (body.contains(key::kOpen)) {
        out.open = body[key::kOpen].get<bool>();
    }
}

json Encode(const LoadLevel& m, MessageKind kind) {
    json body = MakeMessage(kind);
    body[key::kScene] = SceneToJson(m.scene);
    return body;
}

void Decode(const json& body, LoadLevel& out) {
    out.scene = SceneFromJson(body[key::kScene]);
}

// The server reads this with ReadRelayMessage, so there is no Decode for it here. The target goes
// out as its number and must be 0 to 2, or that reader refuses the message.
json Encode(const Rpc& m) {
    json body = MakeMessage(MessageKind::Rpc);
    body[key::kView] = m.view;
    body[key::kMethod] = m.method;
    body[key::kTarget] = static_cast<int>(m.target);
    body[key::kArgs] = m.args;
    return body;
}

// Also read by ReadRelayMessage, which holds receivers to 0 to 2. The content key is written even
// when the content is null, so the event then carries an explicit null rather than no entry.
json Encode(const RaiseEvent& m) {
    json body = MakeMessage(MessageKind::RaiseEvent);
    body[key::kCode] = m.code;
    body[key::kContent] = m.content;
    body[key::kReliable] = m.reliable;
    body[key::kReceivers] = static_cast<int>(m.receivers);
    return body;
}

json Encode(const InstantiateInfo& m, MessageKind kind) {
    json body = MakeMessage(kind);
    body[key::kView] = m.viewId;
    // A creator's request leaves the owner out even if ownerActor happens to be set.
    if (kind == MessageKind::Instantiated) {
        body[key::kOwner] = m.ownerActor;
    }
    body[key::kTemplate] = m.templateName;
    body[key::kPosition] = m.position;
    body[key::kRotation] = m.rotation;
    body[key::kGroup] = m.group;
    body[key::kInstantiateData] = m.data;
    return body;
}

void Decode(const json& body, InstantiateInfo& out) {
    out.viewId = Int(body, key::kView);
    out.ownerActor = Int(body, key::kOwner);
    out.templateName = StringField(body, key::kTemplate);
    // The destination sets the number of elements read, so the wire arrays must be at least that
    // long; further elements would be ignored.
    for (size_t i = 0; i < out.position.size(); ++i) {
        out.position[i] = body[key::kPosition][i].get<float>();
    }
    for (size_t i = 0; i < out.rotation.size(); ++i) {
        out.rotation[i] = body[key::kRotation][i].get<float>();
    }
    out.group = static_cast<uint8_t>(IntField(body, key::kGroup));
    // Missing data reads as an empty array, the same as data sent with no elements.
    out.data = ValueOr(body, key::kInstantiateData, json::array());
}

// --- server to client ---

json Encode(const Welcome& m) {
    json body = MakeMessage(MessageKind::Welcome);
    body[key::kRegion] = m.region;
    return body;
}

void Decode(const json& body, Welcome& out) {
    out.region = StringField(body, key::kRegion);
}

json Encode(const Refused& m) {
    json body = MakeMessage(MessageKind::Refused);
    body[key::kReason] = static_cast<int>(m.reason);
    body[key::kText] = m.text;
    return body;
}

void Decode(const json& body, Refused& out) {
    // The number is cast with no check against the enumerators, so code that switches on the
    // reason should cope with a value it does not name.
    out.reason = static_cast<RefuseReason>(IntField(body, key::kReason));
    out.text = StringField(body, key::kText);
}

// rooms is written even when empty, because the decoder indexes it without looking for it first.
// gone and reset are left out when they say nothing, so a plain update holds just the kind and
// rooms.
json Encode(const RoomList& m) {
    json body = MakeMessage(MessageKind::RoomList);
    json rooms = json::array();
    for (const RoomInfo& room : m.rooms) {
        rooms.push_back(EncodeRoomEntry(room));
    }
    body[key::kRooms] = std::move(rooms);
    if (!m.gone.empty()) {
        body[key::kGone] = m.gone;
    }
    if (m.reset) {
        body[key::kReset] = true;
    }
    return body;
}

// Both lists are appended to, so they are cleared first; a message without gone then leaves that
// list empty.
void Decode(const json& body, RoomList& out) {
    out.rooms.clear();
    for (const json& entry : body[key::kRooms]) {
        out.rooms.push_back(ReadRoom(entry));
    }
    out.gone.clear();
    if (auto gone = body.find(key::kGone); gone != body.end()) {
        for (const json& name : *gone) {
            out.gone.push_back(name.get<std::string>());
        }
    }
    out.reset = BoolField(body, key::kReset, false);
}

json Encode(const JoinFailed& m) {
    json body = MakeMessage(MessageKind::JoinFailed);
    body[key::kReason] = static_cast<int>(m.error);
    body[key::kText] = m.text;
    return body;
}

void Decode(const json& body, JoinFailed& out) {
    out.error = static_cast<JoinError>(IntField(body, key::kReason));
    out.text = StringField(body, key::kText);
}

json Encode(const Joined& m) {
    json body = MakeMessage(MessageKind::Joined);
    body[key::kRoom] = EncodeRoomEntry(m.room);
    body[key::kActor] = m.actor;
    body[key::kMaster] = m.master;
    json players = json::array();
    for (const NetPlayer& player : m.players) {
        players.push_back(PlayerEntry(player));
    }
    body[key::kPlayers] = std::move(players);
    // Before a level is loaded the key is absent, not null: the decoder would pass a null on to
    // SceneFromJson, which throws on it.
    if (m.scene) {
        body[key::kScene] = SceneToJson(*m.scene);
    }
    body[key::kViewBase] = m.viewBase;
    return body;
}

void Decode(const json& body, Joined& out) {
    out.room = ReadRoom(body[key::kRoom]);
    out.actor = Int(body, key::kActor);
    out.master = Int(body, key::kMaster);
    out.players.clear();
    for (const json& entry : body[key::kPlayers]) {
        // Filled in place. The reference is good only until the next emplace_back, which may move
        // the vector's storage. isLocal is not written and keeps its default.
        NetPlayer& player = out.players.emplace_back();
        Decode(entry, player);
    }
    out.scene.reset();
    if (const auto it = body.find(key::kScene); it != body.end()) {
        out.scene = SceneFromJson(*it);
    }
    // Read at full width; going through Int would cut a large base down to 32 bits.
    out.viewBase = IntField(body, key::kViewBase);
}

// The player's keys sit at the top level beside the kind, so the NetPlayer decoder reads this body
// and an entry of Joined's list alike.
json EncodePlayerEntered(const NetPlayer& player) {
    json body = PlayerEntry(player);
    body[key::kKind] = static_cast<int>(MessageKind::PlayerEntered);
    return body;
}

void Decode(const json& body, NetPlayer& out) {
    out.actorNumber = body[key::kPlayer].get<int>();
    out.nickName = body[key::kNick].get<std::string>();
    out.properties = body[key::kProps];
}

json Encode(const ActorMessage& m, MessageKind kind) {
    json body = MakeMessage(kind);
    body[key::kPlayer] = m.actor;
    return body;
}

void Decode(const json& body, ActorMessage& out) {
    out.actor = Int(body, key::kPlayer);
}

json Encode(const PlayerProperties& m) {
    json body = MakeMessage(MessageKind::PlayerProperties);
    body[key::kPlayer] = m.actor;
    body[key::kProps] = m.props;
    return body;
}

void Decode(const json& body, PlayerProperties& out) {
    out.actor = Int(body, key::kPlayer);
    out.props = body[key::kProps];
}

json Encode(const RoomFlags& m) {
    json body = MakeMessage(MessageKind::RoomFlags);
    body[key::kVisible] = m.visible;
    body[key::kOpen] = m.open;
    return body;
}

// Both flags are required here, unlike in SetRoomFlags, where an absent one has a meaning.
void Decode(const json& body, RoomFlags& out) {
    out.visible = body[key::kVisible].get<bool>();
    out.open = body[key::kOpen].get<bool>();
}

// Uses the same keys that WriteRelayedMessage produces for a call, so a local copy and a relayed
// call go through one decoder. A key changed here must change there too.
json Encode(const RpcCall& m) {
    json body = MakeMessage(MessageKind::RpcCall);
    body[key::kSender] = m.senderActor;
    body[key::kView] = m.viewId;
    body[key::kMethod] = m.method;
    body[key::kArgs] = m.args;
    return body;
}

void Decode(const json& body, RpcCall& out) {
    out.senderActor = Int(body, key::kSender);
    out.viewId = Int(body, key::kView);
    out.method = StringField(body, key::kMethod);
    // The relay repeats args only if the caller sent them, so a call without them reads as one
    // with an empty array.
    out.args = ValueOr(body, key::kArgs, json::array());
}

// Reads what WriteRelayedMessage writes for an event. Content the sender left out stays absent and
// reads as null; the reliable flag and receivers are not carried, so they cannot be recovered
// here.
void Decode(const json& body, RoomEvent& out) {
    out.senderActor = Int(body, key::kSender);
    out.code = static_cast<uint8_t>(IntField(body, key::kCode));
    out.content = ValueOr(body, key::kContent, json());
}

json Encode(const Destroyed& m) {
    json body = MakeMessage(MessageKind::Destroyed);
    body[key::kViews] = m.views;
    return body;
}

// Ids are appended, so those of an earlier message must go first.
void Decode(const json& body, Destroyed& out) {
    out.views.clear();
    for (const json& view : body[key::kViews]) {
        out.views.push_back(view.get<int>());
    }
}

} // namespace netservice::wire
