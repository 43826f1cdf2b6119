#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace server {

// What a client may put in one datagram, in ENet's wire layout.
struct DatagramLimits {
    size_t maxMessageBytes = 0; // the largest message a client may send, reassembled
    size_t channelCount = 0;
};

enum class DatagramVerdict : uint8_t {
    Accept,
    Truncated,      // a header, command or payload runs past the datagram
    UnknownCommand, // a command number ENet does not define, or none
    Compressed,     // this server uses no compressor
    BadChannel,     // a send on a channel the protocol does not use
    Oversized,      // a payload or reassembled message past maxMessageBytes
    BadFragment,    // a fragment count or offset no honest sender writes
};

// Checks a raw datagram before ENet parses it. ENet trusts a fragment's
// count and allocates a bitmap for it, so a 31-byte datagram claiming a
// million fragments costs 128 KiB; only counts that the message cap needs
// (at ENet's smallest fragment size) pass.
DatagramVerdict CheckDatagram(std::span<const uint8_t> datagram, const DatagramLimits& limits);

} // namespace server
