#include "netservice/RelayMessage.h"

#include "netservice/MsgpackCheck.h"

#include <limits>
#include <string_view>

namespace netservice {
namespace {

// The same bound the decoder's field tables use for ids and actor numbers.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// One msgpack head: the type as the decoder would see it and, for numbers,
// the value; for strings, arrays and maps the length or element count.
struct Head {
    enum class Type : uint8_t { Unsigned, Signed, Float, Nil, Bool, String, Array, Map };
    Type type = Type::Nil;
    uint64_t value = 0; // Signed: the two's complement bits
};

// Every read checks what is left, so no input reads past the buffer.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    size_t Pos() const { return m_Pos; }
    size_t Left() const { return m_Bytes.size() - m_Pos; }
    std::span<const uint8_t> Since(size_t start) const {
        return m_Bytes.subspan(start, m_Pos - start);
    }

    bool Skip(uint64_t n) {
        if (n > Left()) {
            return false;
        }
        m_Pos += static_cast<size_t>(n);
        return true;
    }

    bool Uint(size_t width, uint64_t& out) {
        if (width > Left()) {
            return false;
        }
        out = 0;
        for (size_t i = 0; i < width; ++i) {
            out = (out << 8) | m_Bytes[m_Pos++];
        }
        return true;
    }

    // Reads a head; a float's payload is skipped with it, a string's is not.
    bool ReadHead(Head& head) {
        if (Left() == 0) {
            return false;
        }
        const uint8_t tag = m_Bytes[m_Pos++];
        using T = Head::Type;
        if (tag <= 0x7F) {
            head = {T::Unsigned, tag};
            return true;
        }
        if (tag >= 0xE0) {
            head = {T::Signed,
                    static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(tag)))};
            return true;
        }
        if (tag <= 0x8F) {
            head = {T::Map, tag & 0x0Fu};
            return true;
        }
        if (tag <= 0x9F) {
            head = {T::Array, tag & 0x0Fu};
            return true;
        }
        if (tag <= 0xBF) {
            head = {T::String, tag & 0x1Fu};
            return true;
        }
        switch (tag) {
        case 0xC0:
            head = {T::Nil, 0};
            return true;
        case 0xC2:
        case 0xC3:
            head = {T::Bool, tag == 0xC3 ? 1u : 0u};
            return true;
        case 0xCA:
        case 0xCB:
            head = {T::Float, 0};
            return Skip(tag == 0xCA ? 4 : 8);
        case 0xCC:
        case 0xCD:
        case 0xCE:
        case 0xCF:
            head.type = T::Unsigned;
            return Uint(size_t{1} << (tag - 0xCC), head.value);
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3: {
            const size_t width = size_t{1} << (tag - 0xD0);
            uint64_t raw = 0;
            if (!Uint(width, raw)) {
                return false;
            }
            const unsigned shift = static_cast<unsigned>(64 - 8 * width);
            head = {T::Signed, static_cast<uint64_t>(static_cast<int64_t>(raw << shift) >> shift)};
            return true;
        }
        case 0xD9:
        case 0xDA:
        case 0xDB:
            head.type = T::String;
            return Uint(tag == 0xD9 ? 1 : tag == 0xDA ? 2 : 4, head.value);
        case 0xDC:
        case 0xDD:
            head.type = T::Array;
            return Uint(tag == 0xDC ? 2 : 4, head.value);
        case 0xDE:
        case 0xDF:
            head.type = T::Map;
            return Uint(tag == 0xDE ? 2 : 4, head.value);
        default: // 0xC1, bin, ext: never accepted
            return false;
        }
    }

    // Skips one whole value with a count of what is still to come instead of
    // a stack, so nesting costs nothing.
    bool SkipValue() {
        uint64_t pending = 1;
        while (pending > 0) {
            --pending;
            Head head;
            if (!ReadHead(head)) {
                return false;
            }
            uint64_t elements = 0;
            if (head.type == Head::Type::String) {
                if (!Skip(head.value)) {
                    return false;
                }
            } else if (head.type == Head::Type::Array) {
                elements = head.value;
            } else if (head.type == Head::Type::Map) {
                elements = head.value * 2;
            }
            // Every value still to come takes at least a byte: a larger count
            // is a lie, and refusing it here bounds the walk by the input.
            if (pending > Left() || elements > Left() - pending) {
                return false;
            }
            pending += elements;
        }
        return true;
    }

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_Pos = 0;
};

// The top-level entries the relayed kinds use.
enum Field : size_t { kKind, kView, kMethod, kTarget, kArgs, kCode, kContent, kRel, kRecv, kData };
constexpr std::string_view kFieldNames[] = {"k",    "view", "m",   "t", "args",
                                            "code", "c",    "rel", "r", "d"};
constexpr size_t kFieldCount = std::size(kFieldNames);

struct Entry {
    std::span<const uint8_t> whole; // key and value
    std::span<const uint8_t> value;
    bool present = false;
};

bool HeadOf(const Entry& entry, Head& head) {
    Cursor in(entry.value);
    return in.ReadHead(head);
}

// The decoder's integer test: unsigned and signed encodings both count.
bool IntIn(const Entry& entry, int64_t min, int64_t max, int64_t& out) {
    Head head;
    if (!entry.present || !HeadOf(entry, head)) {
        return false;
    }
    if (head.type == Head::Type::Unsigned) {
        if (max < 0 || head.value > static_cast<uint64_t>(max) ||
            (min > 0 && head.value < static_cast<uint64_t>(min))) {
            return false;
        }
        out = static_cast<int64_t>(head.value);
        return true;
    }
    if (head.type == Head::Type::Signed) {
        const auto value = static_cast<int64_t>(head.value);
        if (value < min || value > max) {
            return false;
        }
        out = value;
        return true;
    }
    return false;
}

bool IsStringOf(const Entry& entry, uint64_t minLength, uint64_t maxLength) {
    Head head;
    return entry.present && HeadOf(entry, head) && head.type == Head::Type::String &&
           head.value >= minLength && head.value <= maxLength;
}

// An optional array: absent is fine, present must be an array of at most max.
bool IsArrayOrAbsent(const Entry& entry, uint64_t max) {
    Head head;
    return !entry.present ||
           (HeadOf(entry, head) && head.type == Head::Type::Array && head.value <= max);
}

bool IsBoolOrAbsent(const Entry& entry, bool& out) {
    Head head;
    if (!entry.present) {
        return true;
    }
    if (!HeadOf(entry, head) || head.type != Head::Type::Bool) {
        return false;
    }
    out = head.value != 0;
    return true;
}

void PutUint(std::vector<uint8_t>& out, uint64_t value) {
    if (value <= 0x7F) {
        out.push_back(static_cast<uint8_t>(value));
        return;
    }
    int width = 8;
    uint8_t tag = 0xCF;
    if (value <= 0xFF) {
        width = 1;
        tag = 0xCC;
    } else if (value <= 0xFFFF) {
        width = 2;
        tag = 0xCD;
    } else if (value <= 0xFFFFFFFF) {
        width = 4;
        tag = 0xCE;
    }
    out.push_back(tag);
    for (int i = width - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutKey(std::vector<uint8_t>& out, std::string_view key) {
    out.push_back(static_cast<uint8_t>(0xA0 | key.size()));
    out.insert(out.end(), key.begin(), key.end());
}

} // namespace

RelayRead ReadRelayMessage(std::span<const uint8_t> bytes, RelayMessage& out) {
    if (bytes.empty() || bytes.size() > kMaxMessageBytes ||
        !IsAcceptableMsgpack(bytes, kMaxNestingDepth)) {
        return RelayRead::Malformed;
    }
    Cursor in(bytes);
    Head top;
    if (!in.ReadHead(top) || top.type != Head::Type::Map) {
        return RelayRead::Malformed;
    }
    Entry entries[kFieldCount];
    for (uint64_t i = 0; i < top.value; ++i) {
        const size_t start = in.Pos();
        Head key;
        if (!in.ReadHead(key) || key.type != Head::Type::String) {
            return RelayRead::Malformed;
        }
        const size_t keyStart = in.Pos();
        if (!in.Skip(key.value)) {
            return RelayRead::Malformed;
        }
        const std::string_view name(reinterpret_cast<const char*>(bytes.data() + keyStart),
                                    static_cast<size_t>(key.value));
        const size_t valueStart = in.Pos();
        if (!in.SkipValue()) {
            return RelayRead::Malformed;
        }
        for (size_t f = 0; f < kFieldCount; ++f) {
            if (kFieldNames[f] == name) {
                // A repeated key: the last one counts, as in the decoder's map.
                entries[f] = {in.Since(start), in.Since(valueStart), true};
                break;
            }
        }
    }

    int64_t kind = 0;
    if (!IntIn(entries[kKind], 1, 255, kind)) {
        return RelayRead::Malformed;
    }
    out = RelayMessage{};
    switch (static_cast<MessageKind>(kind)) {
    case MessageKind::Rpc:
        if (!IntIn(entries[kView], 0, kIntMax, out.view) ||
            !IsStringOf(entries[kMethod], 1, kMaxMethodBytes) ||
            !IntIn(entries[kTarget], 0, 2, out.target) ||
            !IsArrayOrAbsent(entries[kArgs], kMaxArguments)) {
            return RelayRead::Malformed;
        }
        out.carried = {entries[kView].whole, entries[kMethod].whole, entries[kArgs].whole};
        break;
    case MessageKind::RaiseEvent:
        if (!IntIn(entries[kCode], 0, 255, out.code) ||
            !IsBoolOrAbsent(entries[kRel], out.reliable) ||
            !IntIn(entries[kRecv], 0, 2, out.receivers)) {
            return RelayRead::Malformed;
        }
        out.carried = {entries[kCode].whole, entries[kContent].whole, {}};
        break;
    case MessageKind::Stream:
        if (bytes.size() > kMaxStreamMessageBytes || !IntIn(entries[kView], 1, kIntMax, out.view) ||
            !entries[kData].present || !IsArrayOrAbsent(entries[kData], kMaxStreamValues)) {
            return RelayRead::Malformed;
        }
        out.carried = {entries[kView].whole, entries[kData].whole, {}};
        break;
    default:
        return RelayRead::Other;
    }
    out.kind = static_cast<MessageKind>(kind);
    return RelayRead::Relay;
}

void WriteRelayedMessage(const RelayMessage& message, int senderActor, std::vector<uint8_t>& out) {
    MessageKind relayed = MessageKind::StreamData;
    if (message.kind == MessageKind::Rpc) {
        relayed = MessageKind::RpcCall;
    } else if (message.kind == MessageKind::RaiseEvent) {
        relayed = MessageKind::Event;
    }
    size_t count = 2;
    for (const auto& entry : message.carried) {
        count += entry.empty() ? 0 : 1;
    }
    out.clear();
    out.push_back(static_cast<uint8_t>(0x80 | count)); // a fixmap: at most five entries
    PutKey(out, "k");
    PutUint(out, static_cast<uint64_t>(relayed));
    PutKey(out, "s");
    PutUint(out, static_cast<uint64_t>(senderActor > 0 ? senderActor : 0));
    for (const auto& entry : message.carried) {
        out.insert(out.end(), entry.begin(), entry.end());
    }
}

} // namespace netservice
