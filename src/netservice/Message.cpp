/*
 * Turns MessagePack bytes into checked messages and builds the bytes to send. Decoding is driven
 * by tables: a message kind selects a list of fields with their types and bounds, and
 * DecodeMessage() runs the size and structure tests before it parses anything. Fields that a table
 * does not name are left in the body unchecked. Encoding consults no table, so a sender has to
 * keep to the bounds itself. The property helpers share the decoder's test, so a table they accept
 * also passes as a property field.
 */
#include "netservice/Message.h"

#include "netservice/MsgpackCheck.h"
#include "netservice/WireKeys.h"

#include <bit>
#include <limits>
#include <string>

namespace netservice {
namespace {

using nlohmann::json;

enum class Type : uint8_t {
    Int,
    Bool,
    String,
    Properties,  // a property table: string keys, bounded
    Array,       // any values, bounded count
    Floats,      // numbers, exact count
    Ints,        // integers, bounded count
    Strings,     // short strings, bounded count
    Names,       // room names, bounded count
    Any,         // any value; the message bound limits it
    Scene,       // a scene name or a build index
    RoomEntries, // room list entries
    Players,     // player entries
    Room,        // one room entry
};

// Only Int, String and Floats test min; the other array types test max alone. For Floats, 3 and 3
// mean exactly three numbers.
struct Field {
    const char* name;
    Type type;
    bool required;
    int64_t min; // Int: lowest value; String: shortest length
    int64_t max; // Int: highest value; String/arrays: longest length or count
};

// Integers are read as int64_t; this ceiling lets a checked id be narrowed to a 32-bit int without
// loss.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Fields of a room entry and of a player entry, as sent by the server.
constexpr Field kRoomFields[] = {
    {key::kName, Type::String, true, 1, kMaxNameBytes},
    {key::kVisible, Type::Bool, true, 0, 0},
    {key::kOpen, Type::Bool, true, 0, 0},
    {key::kPlayerCount, Type::Int, true, 0, 255},
    {key::kMaxPlayers, Type::Int, true, 0, 255},
    {key::kProps, Type::Properties, true, 0, 0},
};
// Serves twice: for the entries of a Joined message's player list and for the whole body of
// PlayerEntered. A field added here becomes part of both.
constexpr Field kPlayerFields[] = {
    {key::kPlayer, Type::Int, true, 1, kIntMax},
    {key::kNick, Type::String, true, 0, kMaxNameBytes},
    {key::kProps, Type::Properties, true, 0, 0},
};

// The span views one of the static arrays below. An empty span means that the kind alone makes a
// complete message.
struct Schema {
    MessageKind kind;
    std::span<const Field> fields;
};

// clang-format off
constexpr Field kHello[] = {
    {key::kProtocol, Type::Int, true, 0, kIntMax},
    {key::kVersion, Type::String, true, 1, kMaxVersionBytes},
    {key::kRegion, Type::String, true, 1, kMaxRegionBytes},
    {key::kNick, Type::String, false, 0, kMaxNameBytes},
};
constexpr Field kSetNickname[] = {{key::kNick, Type::String, true, 0, kMaxNameBytes}};
constexpr Field kSetPlayerProperties[] = {
    {key::kProps, Type::Properties, true, 0, 0},
    {key::kClear, Type::Bool, false, 0, 0},
};
constexpr Field kCreateRoom[] = {
    {key::kName, Type::String, true, 1, kMaxNameBytes},
    {key::kVisible, Type::Bool, false, 0, 0},
    {key::kOpen, Type::Bool, false, 0, 0},
    {key::kMaxPlayers, Type::Int, true, 0, 255},
    {key::kProps, Type::Properties, false, 0, 0},
    {key::kLobbyProps, Type::Strings, false, 0, kMaxProperties},
};
constexpr Field kJoinRoom[] = {
    {key::kName, Type::String, true, 1, kMaxNameBytes},
    {key::kPassword, Type::String, false, 0, kMaxPasswordBytes},
};
// Both flags are optional, so a message may carry either, both or none; kRoomFlags demands both.
constexpr Field kSetRoomFlags[] = {
    {key::kVisible, Type::Bool, false, 0, 0},
    {key::kOpen, Type::Bool, false, 0, 0},
};
constexpr Field kLoadLevel[] = {{key::kScene, Type::Scene, true, 0, 0}};
// View 0 is accepted here, while kInstantiate and kStream start at 1.
constexpr Field kRpc[] = {
    {key::kView, Type::Int, true, 0, kIntMax},
    {key::kMethod, Type::String, true, 1, kMaxMethodBytes},
    {key::kTarget, Type::Int, true, 0, 2},
    {key::kArgs, Type::Array, false, 0, kMaxArguments},
};
constexpr Field kRaiseEvent[] = {
    {key::kCode, Type::Int, true, 0, 255},
    {key::kContent, Type::Any, false, 0, 0},
    {key::kReliable, Type::Bool, false, 0, 0},
    {key::kReceivers, Type::Int, true, 0, 2},
};
constexpr Field kInstantiate[] = {
    {key::kView, Type::Int, true, 1, kIntMax},
    {key::kTemplate, Type::String, true, 1, kMaxNameBytes},
    {key::kPosition, Type::Floats, true, 3, 3},
    {key::kRotation, Type::Floats, true, 4, 4},
    {key::kGroup, Type::Int, false, 0, 255},
    {key::kInstantiateData, Type::Array, false, 0, kMaxArguments},
};
constexpr Field kStream[] = {
    {key::kView, Type::Int, true, 1, kIntMax},
    {key::kData, Type::Array, true, 0, kMaxStreamValues},
};

constexpr Field kWelcome[] = {{key::kRegion, Type::String, true, 1, kMaxRegionBytes}};
constexpr Field kRefused[] = {
    {key::kReason, Type::Int, true, 0, 255},
    {key::kText, Type::String, false, 0, 256},
};
constexpr Field kRoomList[] = {
    {key::kRooms, Type::RoomEntries, true, 0, kRoomsPerListMessage},
    {key::kGone, Type::Names, false, 0, kRoomsPerListMessage},
    {key::kReset, Type::Bool, false, 0, 0},
};
constexpr Field kJoinFailed[] = {
    {key::kReason, Type::Int, true, 0, 255},
    {key::kText, Type::String, false, 0, 256},
};
constexpr Field kJoined[] = {
    {key::kRoom, Type::Room, true, 0, 0},
    {key::kActor, Type::Int, true, 1, kIntMax},
    {key::kMaster, Type::Int, true, 1, kIntMax},
    {key::kPlayers, Type::Players, true, 0, kMaxRoomPlayers},
    {key::kScene, Type::Scene, false, 0, 0},
    {key::kViewBase, Type::Int, true, 0, kIntMax},
};
constexpr Field kActorOnly[] = {{key::kPlayer, Type::Int, true, 1, kIntMax}};
constexpr Field kPlayerProperties[] = {
    {key::kPlayer, Type::Int, true, 1, kIntMax},
    {key::kProps, Type::Properties, true, 0, 0},
};
constexpr Field kRoomFlags[] = {
    {key::kVisible, Type::Bool, true, 0, 0},
    {key::kOpen, Type::Bool, true, 0, 0},
};
constexpr Field kRpcCall[] = {
    {key::kSender, Type::Int, true, 0, kIntMax},
    {key::kView, Type::Int, true, 0, kIntMax},
    {key::kMethod, Type::String, true, 1, kMaxMethodBytes},
    {key::kArgs, Type::Array, false, 0, kMaxArguments},
};
constexpr Field kEvent[] = {
    {key::kSender, Type::Int, true, 0, kIntMax},
    {key::kCode, Type::Int, true, 0, 255},
    {key::kContent, Type::Any, false, 0, 0},
};
// Repeats the bounds of kInstantiate and adds an owner, so fields accepted there also pass here.
// Change the two together.
constexpr Field kInstantiated[] = {
    {key::kView, Type::Int, true, 1, kIntMax},
    {key::kOwner, Type::Int, true, 0, kIntMax},
    {key::kTemplate, Type::String, true, 1, kMaxNameBytes},
    {key::kPosition, Type::Floats, true, 3, 3},
    {key::kRotation, Type::Floats, true, 4, 4},
    {key::kGroup, Type::Int, false, 0, 255},
    {key::kInstantiateData, Type::Array, false, 0, kMaxArguments},
};
// A four-byte id takes five bytes on the wire, so the 262144-byte server limit stops such a list
// near 52,000 ids, before this count does.
constexpr Field kDestroyed[] = {{key::kViews, Type::Ints, true, 0, 100000}};
constexpr Field kStreamData[] = {
    {key::kSender, Type::Int, true, 0, kIntMax},
    {key::kView, Type::Int, true, 1, kIntMax},
    {key::kData, Type::Array, true, 0, kMaxStreamValues},
};

// DecodeMessage() refuses a kind that has no row here, so a new kind needs one even when it
// carries no fields.
constexpr Schema kSchemas[] = {
    {MessageKind::Hello, kHello},
    {MessageKind::Ping, {}},
    {MessageKind::SetNickname, kSetNickname},
    {MessageKind::SetPlayerProperties, kSetPlayerProperties},
    {MessageKind::JoinLobby, {}},
    {MessageKind::CreateRoom, kCreateRoom},
    {MessageKind::JoinRoom, kJoinRoom},
    {MessageKind::LeaveRoom, {}},
    {MessageKind::SetRoomFlags, kSetRoomFlags},
    {MessageKind::LoadLevel, kLoadLevel},
    {MessageKind::Rpc, kRpc},
    {MessageKind::RaiseEvent, kRaiseEvent},
    {MessageKind::Instantiate, kInstantiate},
    {MessageKind::Stream, kStream},
    {MessageKind::Welcome, kWelcome},
    {MessageKind::Refused, kRefused},
    {MessageKind::LobbyJoined, {}},
    {MessageKind::RoomList, kRoomList},
    {MessageKind::JoinFailed, kJoinFailed},
    {MessageKind::Joined, kJoined},
    {MessageKind::Left, {}},
    {MessageKind::PlayerEntered, kPlayerFields},
    {MessageKind::PlayerLeft, kActorOnly},
    {MessageKind::MasterChanged, kActorOnly},
    {MessageKind::PlayerProperties, kPlayerProperties},
    {MessageKind::RoomFlags, kRoomFlags},
    {MessageKind::LevelLoaded, kLoadLevel},
    {MessageKind::RpcCall, kRpcCall},
    {MessageKind::Event, kEvent},
    {MessageKind::Instantiated, kInstantiated},
    {MessageKind::Destroyed, kDestroyed},
    {MessageKind::StreamData, kStreamData},
};
// clang-format on

bool IsInt(const json& v, int64_t min, int64_t max) {
    // Compared as unsigned because a value above the int64_t range would turn negative if read as
    // signed, and could then slip under max.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // A negative min must not reach the cast: -1 would become the largest uint64_t and refuse
        // every value.
        return max >= 0 && u <= static_cast<uint64_t>(max) &&
               (min <= 0 || u >= static_cast<uint64_t>(min));
    }
    if (!v.is_number_integer()) {
        return false;
    }
    const int64_t i = v.get<int64_t>();
    return i >= min && i <= max;
}

bool IsShortString(const json& v, int64_t minLength, int64_t maxLength) {
    if (!v.is_string()) {
        return false;
    }
    // The length is in bytes, not characters: a two-byte UTF-8 letter counts as two.
    const size_t n = v.get_ref<const std::string&>().size();
    return n >= static_cast<size_t>(minLength) && n <= static_cast<size_t>(maxLength);
}

bool IsProperties(const json& v) {
    if (!v.is_object() || v.size() > kMaxProperties) {
        return false;
    }
    for (const auto& [key, value] : v.items()) {
        if (key.empty() || key.size() > kMaxKeyBytes) {
            return false;
        }
    }
    // Measures the table as this encoder would write it, not as it arrived: a 5 received as a
    // nine-byte integer counts as one byte. This encodes the whole table, so it comes after the
    // cheaper tests.
    return json::to_msgpack(v).size() <= kMaxPropertyBytes;
}

// Declared early because CheckValue() and CheckFields() call each other. The recursion stays
// shallow, as neither kRoomFields nor kPlayerFields contains a Room, RoomEntries or Players field.
bool CheckFields(const json& body, std::span<const Field> fields);

bool CheckValue(const json& v, const Field& f) {
    switch (f.type) {
    case Type::Int:
        return IsInt(v, f.min, f.max);
    case Type::Bool:
        return v.is_boolean();
    case Type::String:
        return IsShortString(v, f.min, f.max);
    case Type::Properties:
        return IsProperties(v);
    case Type::Array:
        return v.is_array() && v.size() <= static_cast<size_t>(f.max);
    case Type::Floats:
        if (!v.is_array() || v.size() < static_cast<size_t>(f.min) ||
            v.size() > static_cast<size_t>(f.max)) {
            return false;
        }
        for (const auto& e : v) {
            // Integers count as numbers too, so [0, 1, 2] is a valid position; a reader must
            // convert the elements rather than expect stored floats.
            if (!e.is_number()) {
                return false;
            }
        }
        return true;
    case Type::Ints:
        if (!v.is_array() || v.size() > static_cast<size_t>(f.max)) {
            return false;
        }
        for (const auto& e : v) {
            if (!IsInt(e, 0, kIntMax)) {
                return false;
            }
        }
        return true;
    case Type::Strings:
    case Type::Names:
        if (!v.is_array() || v.size() > static_cast<size_t>(f.max)) {
            return false;
        }
        for (const auto& e : v) {
            if (!IsShortString(e, 1, f.type == Type::Names ? kMaxNameBytes : kMaxKeyBytes)) {
                return false;
            }
        }
        return true;
    case Type::Any:
        return true;
    case Type::Scene:
        // Either form passes, so a reader has to test whether it got a string or an integer.
        return IsShortString(v, 1, kMaxNameBytes) || IsInt(v, 0, 65535);
    case Type::Room:
        return v.is_object() && CheckFields(v, kRoomFields);
    case Type::RoomEntries:
    case Type::Players: {
        if (!v.is_array() || v.size() > static_cast<size_t>(f.max)) {
            return false;
        }
        // The two tables differ in length and so in type; naming the span in one arm lets the
        // other convert to it.
        const std::span<const Field> entry =
            f.type == Type::Players ? std::span<const Field>(kPlayerFields) : kRoomFields;
        for (const auto& e : v) {
            if (!e.is_object() || !CheckFields(e, entry)) {
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

bool CheckFields(const json& body, std::span<const Field> fields) {
    for (const Field& f : fields) {
        const auto it = body.find(f.name);
        if (it == body.end()) {
            if (f.required) {
                return false;
            }
            // Only absence is forgiven. An optional field that is present with a wrong type, nil
            // included, still fails the message unless its type is Any.
            continue;
        }
        if (!CheckValue(*it, f)) {
            return false;
        }
    }
    return true;
}

const Schema* FindSchema(int64_t kind) {
    for (const Schema& s : kSchemas) {
        if (static_cast<int64_t>(s.kind) == kind) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace

json MakeMessage(MessageKind kind) {
    json body = json::object();
    body[key::kKind] = static_cast<int>(kind);
    return body;
}

void EncodeMessage(const json& body, std::vector<uint8_t>& out) {
    // The adapter below appends, so without this a reused buffer would send the previous message's
    // bytes first.
    out.clear();
    json::to_msgpack(body, nlohmann::detail::output_adapter<uint8_t>(out));
}

namespace {

// Writes the lowest given number of bytes, highest first: 300 in two bytes becomes 01 2C. Higher
// bits are dropped silently, so the value must fit.
void PutBigEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Values from -32 to 127 take one byte, so -1 becomes FF. All others take nine: the int64 tag and
// eight bytes, even for 300.
void PutInt(std::vector<uint8_t>& out, int64_t v) {
    if (v >= 0 && v <= 0x7F) {
        out.push_back(static_cast<uint8_t>(v));
    } else if (v >= -32 && v < 0) {
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
    } else {
        out.push_back(0xD3);
        PutBigEndian(out, static_cast<uint64_t>(v), 8);
    }
}

void PutKey(std::vector<uint8_t>& out, const char* key) {
    const size_t n = std::char_traits<char>::length(key);
    // The tag keeps the length in its low five bits, so a key may have at most 31 bytes: "k" gives
    // A1 6B, but a 32-byte key would be tagged as empty.
    out.push_back(static_cast<uint8_t>(0xA0 | n));
    out.insert(out.end(), key, key + n);
}

} // namespace

void EncodeStreamMessage(int viewId, const json& values, std::vector<uint8_t>& out) {
    out.clear();
    // Must match the number of key and value pairs written below, or the receiver's structural
    // check fails.
    out.push_back(0x83); // map of three
    PutKey(out, key::kKind);
    PutInt(out, static_cast<int>(MessageKind::Stream));
    PutKey(out, key::kView);
    PutInt(out, viewId);
    PutKey(out, key::kData);
    out.push_back(0xDC); // array16; the count is bounded far below that
    PutBigEndian(out, values.size(), 2);
    for (const json& v : values) {
        if (v.is_number_integer()) {
            PutInt(out, v.get<int64_t>());
        } else {
            out.push_back(0xCA);
            // Doubles are narrowed to float; 1.0 goes out as CA 3F 80 00 00. A NaN or infinity is
            // written as it is, and the receiver then refuses the whole message.
            PutBigEndian(out, std::bit_cast<uint32_t>(v.get<float>()), 4);
        }
    }
}

std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, Sender from) {
    const size_t limit = from == Sender::Client ? kMaxMessageBytes : kMaxServerMessageBytes;
    if (bytes.empty() || bytes.size() > limit) {
        return std::nullopt;
    }
    // The structural walk first: from_msgpack recurses per nesting level.
    if (!IsAcceptableMsgpack(bytes, kMaxNestingDepth)) {
        return std::nullopt;
    }
    // The flags make left-over bytes an error and turn parse failures into a discarded value
    // instead of an exception.
    json body = json::from_msgpack(bytes.begin(), bytes.end(), true, false);
    if (body.is_discarded() || !body.is_object()) {
        return std::nullopt;
    }
    const auto kindIt = body.find(key::kKind);
    if (kindIt == body.end() || !IsInt(*kindIt, 1, 255)) {
        return std::nullopt;
    }
    const int64_t kind = kindIt->get<int64_t>();
    // Relies on the numbering of MessageKind: client kinds must stay below Welcome and server
    // kinds from Welcome upwards.
    const bool clientKind = kind < static_cast<int64_t>(MessageKind::Welcome);
    if (clientKind != (from == Sender::Client)) {
        return std::nullopt;
    }
    const Schema* schema = FindSchema(kind);
    if (schema == nullptr || !CheckFields(body, schema->fields)) {
        return std::nullopt;
    }
    // Stream has its own size limit, which can be applied only now that the kind is known.
    // StreamData is not held to it.
    if (schema->kind == MessageKind::Stream && bytes.size() > kMaxStreamMessageBytes) {
        return std::nullopt;
    }
    return Message{schema->kind, std::move(body)};
}

// Absence and a sent 0 look the same: a message without its optional group reads as group 0.
int64_t IntField(const json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_number_integer()) {
        return 0;
    }
    return it->get<int64_t>();
}

bool BoolField(const json& body, const char* name, bool fallback) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_boolean()) {
        return fallback;
    }
    return it->get<bool>();
}

// The reference points into body, so it must not outlive body or a change to that field. An absent
// field gives the static empty string, which makes absence and an empty value indistinguishable.
const std::string& StringField(const json& body, const char* name) {
    static const std::string kEmpty;
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
        return kEmpty;
    }
    return it->get_ref<const std::string&>();
}

bool IsBoundedProperties(const json& table) {
    return IsProperties(table);
}

bool MergeProperties(json& table, const json& update) {
    // Works on a copy because the bounds apply to the merged result: a full table can still take
    // new values for names it has, but not a new name.
    json merged = table;
    for (const auto& [name, value] : update.items()) {
        // A null value is stored like any other, so its name stays in the table and counts towards
        // the bounds.
        merged[name] = value;
    }
    if (!IsProperties(merged)) {
        return false;
    }
    table = std::move(merged);
    return true;
}

} // namespace netservice
