#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace netservice {

// A StreamData as the client reads it, straight from the bytes: the header
// fields and the stream's values still in their msgpack encoding, so a view
// reads them (NetStream) without a decoded message and without allocating.
struct RelayedStream {
    int senderActor = 0;
    int viewId = 0;
    std::span<const uint8_t> values; // the "d" array's elements, one after another
    size_t count = 0;                // how many elements values holds
};

enum class StreamRead : uint8_t {
    Stream,    // a well-formed StreamData; the stream is filled
    Malformed, // anything DecodeMessage would refuse from the server
    Other,     // another kind: decode it with DecodeMessage
};

// Reads a server message with a bounded walk. Accepts and refuses exactly
// what DecodeMessage(bytes, Sender::Server) does for StreamData.
StreamRead ReadRelayedStream(std::span<const uint8_t> bytes, RelayedStream& out);

} // namespace netservice
