/*
 * Walks a raw datagram command by command, without copying or changing it, and returns the first
 * reason to refuse it. CheckDatagram sizes the protocol header, then proves that each command's
 * fixed part and payload lie inside the datagram before stepping to the next; fragments also pass
 * through CheckFragment, which weighs their count and offset against the message cap. One bad
 * command refuses the whole datagram, good commands before it included. Nothing is remembered
 * between calls, so the fragments of one message are not compared with each other.
 */
#include "server/DatagramFilter.h"

#include <enet/protocol.h>

#include <array>
#include <cstddef>

namespace server {

namespace {

// Reads big-endian, a byte at a time, so p needs no alignment: 0x12 0x34 gives 0x1234. The caller
// must know that both bytes exist.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Widens each high byte before shifting; as a plain int, a first byte of 0x80 or more would shift
// into the sign bit.
uint32_t Read32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The fixed size of each command, as ENet reads it; 0 for none.
constexpr std::array<size_t, ENET_PROTOCOL_COMMAND_COUNT> kCommandSizes = {
    0,
    sizeof(ENetProtocolAcknowledge),
    sizeof(ENetProtocolConnect),
    sizeof(ENetProtocolVerifyConnect),
    sizeof(ENetProtocolDisconnect),
    sizeof(ENetProtocolPing),
    sizeof(ENetProtocolSendReliable),
    sizeof(ENetProtocolSendUnreliable),
    sizeof(ENetProtocolSendFragment),
    sizeof(ENetProtocolSendUnsequenced),
    sizeof(ENetProtocolBandwidthLimit),
    sizeof(ENetProtocolThrottleConfigure),
    sizeof(ENetProtocolSendFragment),
};

// A sender splits a packet into pieces of its MTU less the headers; at the
// smallest MTU a piece still carries this many bytes.
constexpr size_t kMinFragmentBytes =
    ENET_PROTOCOL_MINIMUM_MTU - sizeof(ENetProtocolHeader) - sizeof(ENetProtocolSendFragment);

// Reads the fixed fields without a bounds check, so the whole fragment command must already be
// known to fit.
DatagramVerdict CheckFragment(const uint8_t* command, size_t dataLength,
                              const DatagramLimits& limits) {
    const uint32_t count = Read32(command + offsetof(ENetProtocolSendFragment, fragmentCount));
    const uint32_t number = Read32(command + offsetof(ENetProtocolSendFragment, fragmentNumber));
    const uint32_t total = Read32(command + offsetof(ENetProtocolSendFragment, totalLength));
    const uint32_t offset = Read32(command + offsetof(ENetProtocolSendFragment, fragmentOffset));
    if (total > limits.maxMessageBytes) {
        return DatagramVerdict::Oversized;
    }
    // Rounds up: with 548 bytes per piece (576 less 4 and 24), a total of 1000 needs 2 pieces, so
    // a count of 3 is refused. A total of 0 needs none, so no count passes.
    const size_t neededCount = (total + kMinFragmentBytes - 1) / kMinFragmentBytes;
    // The order matters: offset >= total is ruled out before total - offset, which would otherwise
    // wrap to a huge value.
    if (count == 0 || count > neededCount || number >= count || offset >= total ||
        dataLength > total - offset) {
        return DatagramVerdict::BadFragment;
    }
    return DatagramVerdict::Accept;
}

} // namespace

DatagramVerdict CheckDatagram(std::span<const uint8_t> datagram, const DatagramLimits& limits) {
    // The sent time is optional, so the shortest header ends where that field would begin.
    const size_t shortHeader = offsetof(ENetProtocolHeader, sentTime);
    if (datagram.size() < shortHeader) {
        return DatagramVerdict::Truncated;
    }
    const uint16_t peerField = Read16(datagram.data());
    // Tested before the commands are walked, since compressed bytes cannot be read as commands.
    if ((peerField & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) {
        return DatagramVerdict::Compressed;
    }
    const size_t headerSize = (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0
                                  ? sizeof(ENetProtocolHeader)
                                  : shortHeader;
    if (datagram.size() < headerSize) {
        return DatagramVerdict::Truncated;
    }
    size_t at = headerSize;
    if (at == datagram.size()) {
        return DatagramVerdict::UnknownCommand; // a header alone says nothing
    }
    while (at < datagram.size()) {
        if (datagram.size() - at < sizeof(ENetProtocolCommandHeader)) {
            return DatagramVerdict::Truncated;
        }
        const uint8_t* command = datagram.data() + at;
        // The high bits of the command byte are flags, such as the request for an acknowledgement,
        // and must not count towards the number.
        const uint8_t number = command[0] & ENET_PROTOCOL_COMMAND_MASK;
        if (number >= kCommandSizes.size() || kCommandSizes[number] == 0) {
            return DatagramVerdict::UnknownCommand;
        }
        const size_t commandSize = kCommandSizes[number];
        if (datagram.size() - at < commandSize) {
            return DatagramVerdict::Truncated;
        }
        size_t dataLength = 0;
        switch (number) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            dataLength = Read16(command + offsetof(ENetProtocolSendReliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            dataLength = Read16(command + offsetof(ENetProtocolSendUnreliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            dataLength = Read16(command + offsetof(ENetProtocolSendUnsequenced, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            dataLength = Read16(command + offsetof(ENetProtocolSendFragment, dataLength));
            break;
        default:
            break;
        }
        // Relies on ENet's numbering: the sends start at SEND_RELIABLE, with the two configuration
        // commands between them and the unreliable fragment.
        const bool isSend = number >= ENET_PROTOCOL_COMMAND_SEND_RELIABLE &&
                            number != ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT &&
                            number != ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE;
        if (isSend) {
            // Checked for sends alone, because ENet's connection-level commands, such as connect
            // and ping, carry channel 0xFF.
            const uint8_t channel = command[offsetof(ENetProtocolCommandHeader, channelID)];
            if (channel >= limits.channelCount) {
                return DatagramVerdict::BadChannel;
            }
            if (dataLength > limits.maxMessageBytes) {
                return DatagramVerdict::Oversized;
            }
        }
        // Cannot wrap, as commandSize was shown to fit above; commands without a payload pass with
        // a dataLength of 0.
        if (datagram.size() - at - commandSize < dataLength) {
            return DatagramVerdict::Truncated;
        }
        if (number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
            number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT) {
            if (DatagramVerdict v = CheckFragment(command, dataLength, limits);
                v != DatagramVerdict::Accept) {
                return v;
            }
        }
        // Moves on by at least a command header, so the loop ends, and never past the end of the
        // datagram.
        at += commandSize + dataLength;
    }
    return DatagramVerdict::Accept;
}

} // namespace server
