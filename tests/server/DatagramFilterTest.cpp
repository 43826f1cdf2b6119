/*
 * Feeds hand-built ENet datagrams to CheckDatagram and compares the verdicts. A small builder
 * appends header, command and payload bytes through chained calls, and it does no checking of its
 * own, so a case can state lengths, counts and offsets that contradict the bytes that follow.
 * Calls must be chained in wire order, since each one only appends.
 */
#include "server/DatagramFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using server::CheckDatagram;
using server::DatagramVerdict;

constexpr server::DatagramLimits kLimits{8192, 3};

// Builds datagrams in ENet's layout: big-endian fields after a header.
struct Datagram {
    std::vector<uint8_t> bytes;
    // The top bit of the peer field says that a sent time follows. The default gives a four-byte
    // header, 80 05 04 D2, while Datagram(5) gives only the two bytes 00 05.
    explicit Datagram(uint16_t peerField = 0x8000 | 5) {
        U16(peerField);
        if (peerField & 0x8000) {
            U16(1234); // sent time
        }
    }
    Datagram& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // High byte first: 548 is 0x0224 and is written as 02 24.
    Datagram& U16(uint16_t v) {
        return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v));
    }
    Datagram& U32(uint32_t v) {
        return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v));
    }
    // The four bytes that open each command: the number with the acknowledge flag 0x80, the
    // channel, and a sequence number fixed at 1.
    Datagram& Command(uint8_t number, uint8_t channel) {
        return U8(0x80 | number).U8(channel).U16(1);
    }
    Datagram& Payload(size_t n) {
        bytes.insert(bytes.end(), n, 0xAB);
        return *this;
    }
    // Writes only the claimed length; the data comes from a separate Payload call, so the two can
    // disagree.
    Datagram& Reliable(uint16_t length, uint8_t channel = 0) {
        return Command(6, channel).U16(length);
    }
    // The wire order differs from the parameter order: the length goes before the four 32-bit
    // fields. The whole command takes 24 bytes, 4 + 2 + 2 + 16, before its data.
    Datagram& Fragment(uint32_t count, uint32_t number, uint32_t total, uint32_t offset,
                       uint16_t length, uint8_t command = 8) {
        return Command(command, 0).U16(1).U16(length).U32(count).U32(number).U32(total).U32(offset);
    }
};

TEST(DatagramFilter, RefusesWhatNoHonestSenderWrites) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        DatagramVerdict verdict;
    };
    // The fragment cases sit close to the limits. 8192 bytes in pieces of 548 need 15 pieces,
    // which passes, while 1000 bytes in pieces of 500 need 2, so a count of 3 is refused. A piece
    // at 600 with 400 bytes ends exactly at the total of 1000; one at 900 with 200 would end at
    // 1100. A ping and a connect pass on channel 0xFF, but a reliable message on channel 7 does
    // not.
    const Case cases[] = {
        {"a reliable message", Datagram().Reliable(10).Payload(10).bytes, DatagramVerdict::Accept},
        {"two commands", Datagram().Command(5, 0xFF).Reliable(3).Payload(3).bytes,
         DatagramVerdict::Accept},
        {"short header, a ping", Datagram(5).Command(5, 0xFF).bytes, DatagramVerdict::Accept},
        {"a connect", Datagram(0x8FFF).Command(2, 0xFF).Payload(44).bytes, DatagramVerdict::Accept},
        {"first piece of an 8 KiB message",
         Datagram().Fragment(15, 0, 8192, 0, 548).Payload(548).bytes, DatagramVerdict::Accept},
        {"last piece, unreliable", Datagram().Fragment(2, 1, 1000, 600, 400, 12).Payload(400).bytes,
         DatagramVerdict::Accept},
        {"a million fragments of one byte",
         Datagram().Fragment(1u << 20, 0, 1, 0, 1).Payload(1).bytes, DatagramVerdict::BadFragment},
        {"more pieces than the length needs",
         Datagram().Fragment(3, 0, 1000, 0, 500).Payload(500).bytes, DatagramVerdict::BadFragment},
        {"zero fragments", Datagram().Fragment(0, 0, 100, 0, 10).Payload(10).bytes,
         DatagramVerdict::BadFragment},
        {"piece past the total", Datagram().Fragment(2, 1, 1000, 900, 200).Payload(200).bytes,
         DatagramVerdict::BadFragment},
        {"offset at the end", Datagram().Fragment(2, 1, 1000, 1000, 0).bytes,
         DatagramVerdict::BadFragment},
        {"a message past the cap", Datagram().Fragment(20, 0, 9000, 0, 10).Payload(10).bytes,
         DatagramVerdict::Oversized},
        {"payload past the datagram", Datagram().Reliable(100).Payload(99).bytes,
         DatagramVerdict::Truncated},
        {"command cut short", Datagram().Command(8, 0).U16(1).bytes, DatagramVerdict::Truncated},
        {"one byte", std::vector<uint8_t>{0x80}, DatagramVerdict::Truncated},
        {"header alone", Datagram().bytes, DatagramVerdict::UnknownCommand},
        {"command 13", Datagram().Command(13, 0).Payload(20).bytes,
         DatagramVerdict::UnknownCommand},
        {"command none", Datagram().Command(0, 0).bytes, DatagramVerdict::UnknownCommand},
        {"good then unknown", Datagram().Reliable(2).Payload(2).Command(15, 0).bytes,
         DatagramVerdict::UnknownCommand},
        {"compressed", Datagram(0x4000 | 5).Reliable(2).Payload(2).bytes,
         DatagramVerdict::Compressed},
        {"channel 7", Datagram().Reliable(2, 7).Payload(2).bytes, DatagramVerdict::BadChannel},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one wrong verdict does not hide the cases after it; the
        // name tells which row failed.
        EXPECT_EQ(CheckDatagram(c.bytes, kLimits), c.verdict) << c.name;
    }
}

} // namespace
