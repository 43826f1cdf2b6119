/*
 * Turns a client's call, event or stream into the server's version of it while leaving the payload
 * in its encoded form. ReadRelayMessage validates the bytes, finds the known entries by key,
 * range-checks those the kind uses and keeps spans of the raw entries. WriteRelayedMessage then
 * writes a new map header, kind and sender and appends those spans. The buffer that was read must
 * therefore stay alive and unchanged until the write is done, and must not be the output vector,
 * which is cleared first.
 */
#include "netservice/RelayMessage.h"

#include "netservice/MsgpackCheck.h"
#include "netservice/MsgpackCursor.h"
#include "netservice/WireKeys.h"

#include <limits>
#include <string_view>

namespace netservice {
namespace {

// The same bound the decoder's field tables use for ids and actor numbers.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

using msgpack::IntIn;
using msgpack::IsArrayOrAbsent;
using msgpack::IsBoolOrAbsent;
using msgpack::IsStringOf;

// The top-level entries the relayed kinds use.
enum Field : size_t { kKind, kView, kMethod, kTarget, kArgs, kCode, kContent, kRel, kRecv, kData };
// In the order of Field, whose values index both this table and the entries read through it.
constexpr std::string_view kFieldNames[] = {
    key::kKind, key::kView,    key::kMethod,   key::kTarget,    key::kArgs,
    key::kCode, key::kContent, key::kReliable, key::kReceivers, key::kData};
constexpr size_t kFieldCount = std::size(kFieldNames);

// Writes the shortest msgpack unsigned form, high byte first: 5 is the single byte 05, 300 becomes
// CD 01 2C.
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

// The fixstr tag has five bits for the length, so a key may be at most 31 bytes.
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
    msgpack::MapEntry entries[kFieldCount];
    if (!msgpack::ReadMapEntries(bytes, kFieldNames, entries)) {
        return RelayRead::Malformed;
    }

    int64_t kind = 0;
    if (!IntIn(entries[kKind], 1, 255, kind)) {
        return RelayRead::Malformed;
    }
    // Clears what an earlier message left. If a check below fails, out may be partly filled, but
    // its kind is still unset.
    out = RelayMessage{};
    switch (static_cast<MessageKind>(kind)) {
    case MessageKind::Rpc:
        if (!IntIn(entries[kView], 0, kIntMax, out.view) ||
            !IsStringOf(entries[kMethod], 1, kMaxMethodBytes) ||
            !IntIn(entries[kTarget], 0, 2, out.target) ||
            !IsArrayOrAbsent(entries[kArgs], kMaxArguments)) {
            return RelayRead::Malformed;
        }
        // The target is read for the caller but not carried, so the relayed call does not show it.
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
        // IsArrayOrAbsent lets a missing entry through, so presence is tested on its own.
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
    // Kind and sender, plus the entries present: a call without args counts 4, giving header byte
    // 84.
    size_t count = 2;
    for (const auto& entry : message.carried) {
        count += entry.empty() ? 0 : 1;
    }
    out.clear();
    out.push_back(static_cast<uint8_t>(0x80 | count)); // a fixmap: at most five entries
    PutKey(out, key::kKind);
    PutUint(out, static_cast<uint64_t>(relayed));
    PutKey(out, key::kSender);
    // A negative number cast directly would become a huge unsigned value.
    PutUint(out, static_cast<uint64_t>(senderActor > 0 ? senderActor : 0));
    for (const auto& entry : message.carried) {
        out.insert(out.end(), entry.begin(), entry.end());
    }
}

} // namespace netservice
