#pragma once

#include "netservice/Protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace netservice {

// A call, event or stream as the server relays it: only the fields the server
// checks are read, straight from the bytes; everything else is carried on as
// it came, so relaying needs no decode, no re-encode and no allocation.
struct RelayMessage {
    MessageKind kind{};    // Rpc, RaiseEvent or Stream
    int64_t view = 0;      // Rpc, Stream
    int64_t target = 0;    // Rpc "t"
    int64_t code = 0;      // RaiseEvent
    int64_t receivers = 0; // RaiseEvent "r"
    bool reliable = true;  // RaiseEvent "rel"
    // Whole map entries (key and value, as sent) that the relayed message
    // repeats: Rpc view, m, args; RaiseEvent code, c; Stream view, d. An
    // absent optional entry is empty. They point into the bytes read.
    std::array<std::span<const uint8_t>, 3> carried{};
};

enum class RelayRead : uint8_t {
    Relay,     // a well-formed call, event or stream; the message is filled
    Malformed, // anything DecodeMessage would refuse from a client
    Other,     // another kind: decode it with DecodeMessage
};

// Reads a client message with a bounded walk. Accepts and refuses exactly
// what DecodeMessage(bytes, Sender::Client) does for the relayed kinds.
RelayRead ReadRelayMessage(std::span<const uint8_t> bytes, RelayMessage& out);

// The server's RpcCall, Event or StreamData for a relayed message: the
// sender's actor number added, the carried entries copied. out is cleared
// first and keeps its capacity.
void WriteRelayedMessage(const RelayMessage& message, int senderActor, std::vector<uint8_t>& out);

} // namespace netservice
