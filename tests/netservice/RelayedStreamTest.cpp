/*
 * Checks that ReadRelayedStream, the direct byte reader for relayed view updates, agrees with the
 * general DecodeMessage on both accepted and refused input. Cases builds a table of messages,
 * partly through nlohmann's encoder and partly byte by byte. The first test runs both readers on
 * each row and, for accepted streams, replays the values through two NetStream objects, one fed
 * from bytes and one from JSON. The second test follows one update from the client encoder through
 * the relay step to a view's reads, and counts the allocations of the receiving half.
 */
#include "netservice/RelayedStream.h"
#include "netservice/Message.h"
#include "netservice/NetStream.h"
#include "netservice/RelayMessage.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netservice::DecodeMessage;
using netservice::MessageKind;
using netservice::NetStream;
using netservice::ReadRelayedStream;
using netservice::RelayedStream;
using netservice::Sender;
using netservice::StreamRead;
using nlohmann::json;

// nlohmann's object type sorts its keys, so a message built here has d before k, s and view,
// whatever order the literal uses. kHeader puts k first, so the table covers both orders.
std::vector<uint8_t> Encode(const json& j) {
    return json::to_msgpack(j);
}

// Joins the pieces with nothing in between, so a map header must already hold the right entry
// count: kHeader brings three entries and d a fourth, hence 0x84, while the row with d twice
// starts with 0x85.
std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> pieces) {
    std::vector<uint8_t> out;
    for (const auto& p : pieces) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// "k": 49, "s": 2, "view": 1001 as fixmap entries, for hand-built streams.
const std::vector<uint8_t> kHeader = {0xA1, 'k', 0x31, 0xA1, 's',  0x02, 0xA4,
                                      'v',  'i', 'e',  'w',  0xCD, 0x03, 0xE9};

// What a view reads: each value as an int, else as a float, until neither
// fits; then a Vec3 from the start of a second pass.
std::string ReadAll(NetStream& stream, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        int n = 0;
        float f = 0;
        // The float attempt sees the same value only if the refused int read left the stream's
        // position where it was.
        if (stream.Read(n)) {
            out += "i" + std::to_string(n) + " ";
        } else if (stream.Read(f)) {
            out += "f" + std::to_string(f) + " ";
        } else {
            out += "stop";
            break;
        }
    }
    return out;
}

std::string ReadVec3(NetStream& stream) {
    // Starts from nines so that a refused read which still wrote a component on one side shows up
    // in the compared text.
    netservice::Vec3 v{9, 9, 9};
    const bool ok = stream.Read(v);
    return (ok ? "ok " : "no ") + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," +
           std::to_string(v[2]);
}

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    StreamRead expected;
};

std::vector<Case> Cases() {
    const json stream = {{"k", 49}, {"s", 2}, {"view", 1001}, {"d", {1.5, -3, 200, 0.25}}};
    const std::vector<uint8_t> good = Encode(stream);
    const std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> trailing = good;
    // 0xC0 is a whole nil value in MessagePack, so the map itself still ends properly and just the
    // leftover byte can be the reason to refuse.
    trailing.push_back(0xC0);
    return {
        // well-formed
        {"stream", good, StreamRead::Stream},
        {"every number encoding",
         Bytes({{0x84},
                kHeader,
                {0xA1, 'd', 0x9A},
                {0x05, 0xFB, 0xCC, 0xC8, 0xCD, 0x12, 0x34, 0xD0, 0x80, 0xD1, 0xFF, 0x00},
                {0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
                {0xCA, 0x3F, 0xC0, 0x00, 0x00},
                {0xCB, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18},
                {0xCF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}}),
         StreamRead::Stream},
        {"values that are not numbers",
         Encode({{"k", 49}, {"s", 2}, {"view", 1001}, {"d", {1, "a", {1, 2}, nullptr, 2.5}}}),
         StreamRead::Stream},
        {"no values", Encode({{"k", 49}, {"s", 0}, {"view", 1}, {"d", json::array()}}),
         StreamRead::Stream},
        {"an unknown key", Encode({{"k", 49}, {"s", 2}, {"view", 7}, {"d", {1}}, {"x", {1, 2}}}),
         StreamRead::Stream},
        {"repeated values: the last counts",
         Bytes({{0x85}, kHeader, {0xA1, 'd', 0x91, 0x01, 0xA1, 'd', 0x92, 0x02, 0x03}}),
         StreamRead::Stream},
        {"sender as signed int64",
         Bytes({{0x84, 0xA1, 'k', 0x31, 0xA1, 's', 0xD3, 0, 0, 0, 0, 0, 0, 0, 0x05},
                {0xA4, 'v', 'i', 'e', 'w', 0x01, 0xA1, 'd', 0x90}}),
         StreamRead::Stream},
        // other kinds go to the general decoder
        {"event", Encode({{"k", 46}, {"s", 2}, {"code", 1}}), StreamRead::Other},
        {"client stream", Encode({{"k", 14}, {"view", 1001}, {"d", {1}}}), StreamRead::Other},
        // malformed
        {"empty", {}, StreamRead::Malformed},
        {"truncated", truncated, StreamRead::Malformed},
        {"trailing byte", trailing, StreamRead::Malformed},
        {"not a map", Encode(json::array({49, 2, 1001})), StreamRead::Malformed},
        {"kind as float", Encode({{"k", 49.0}, {"s", 2}, {"view", 1}, {"d", {}}}),
         StreamRead::Malformed},
        {"no sender", Encode({{"k", 49}, {"view", 1001}, {"d", {}}}), StreamRead::Malformed},
        {"negative sender", Encode({{"k", 49}, {"s", -1}, {"view", 1001}, {"d", {}}}),
         StreamRead::Malformed},
        {"view 0", Encode({{"k", 49}, {"s", 2}, {"view", 0}, {"d", {}}}), StreamRead::Malformed},
        {"view past int32", Encode({{"k", 49}, {"s", 2}, {"view", 2147483648LL}, {"d", {}}}),
         StreamRead::Malformed},
        {"no values entry", Encode({{"k", 49}, {"s", 2}, {"view", 1001}}), StreamRead::Malformed},
        {"values as a map", Encode({{"k", 49}, {"s", 2}, {"view", 1001}, {"d", {{"a", 1}}}}),
         StreamRead::Malformed},
        {"33 values", Encode({{"k", 49}, {"s", 2}, {"view", 1001}, {"d", std::vector<int>(33, 1)}}),
         StreamRead::Malformed},
        {"huge array count", Bytes({{0x84}, kHeader, {0xA1, 'd', 0xDD, 0xFF, 0xFF, 0xFF, 0xF0}}),
         StreamRead::Malformed},
        {"nan value", Bytes({{0x84}, kHeader, {0xA1, 'd', 0x91, 0xCA, 0x7F, 0xC0, 0, 0}}),
         StreamRead::Malformed},
        {"bin value", Bytes({{0x84}, kHeader, {0xA1, 'd', 0x91, 0xC4, 0x01, 0x00}}),
         StreamRead::Malformed},
        {"oversized", std::vector<uint8_t>(netservice::kMaxServerMessageBytes + 1, 0xC0),
         StreamRead::Malformed},
    };
}

TEST(RelayedStream, ReadsAndRefusesExactlyLikeTheDecoder) {
    for (const Case& c : Cases()) {
        RelayedStream stream;
        const StreamRead read = ReadRelayedStream(c.bytes, stream);
        EXPECT_EQ(read, c.expected) << c.name;
        const auto decoded = DecodeMessage(c.bytes, Sender::Server);
        // Rows marked Other may or may not decode, but bytes called Malformed must be refused by
        // the decoder too, and in neither case may it find a StreamData message that the byte
        // reader missed.
        if (read != StreamRead::Stream) {
            EXPECT_FALSE(read == StreamRead::Malformed && decoded.has_value()) << c.name;
            EXPECT_FALSE(decoded && decoded->kind == MessageKind::StreamData) << c.name;
            continue;
        }
        ASSERT_TRUE(decoded.has_value()) << c.name;
        ASSERT_EQ(decoded->kind, MessageKind::StreamData) << c.name;
        const json& body = decoded->body;
        EXPECT_EQ(stream.senderActor, body["s"].get<int>()) << c.name;
        EXPECT_EQ(stream.viewId, body["view"].get<int>()) << c.name;
        ASSERT_EQ(stream.count, body["d"].size()) << c.name;

        // A view reads the same from the bytes as from the decoded values.
        NetStream fromBytes, fromJson;
        fromBytes.BeginRead(stream.values, stream.count);
        fromJson.BeginRead(body["d"]);
        EXPECT_EQ(ReadAll(fromBytes, stream.count), ReadAll(fromJson, stream.count)) << c.name;
        fromBytes.BeginRead(stream.values, stream.count);
        fromJson.BeginRead(body["d"]);
        EXPECT_EQ(ReadVec3(fromBytes), ReadVec3(fromJson)) << c.name;
        // Carries on where the first Vec3 read stopped. In the first row that leaves one value of
        // four, too few for three components, so the two sides are compared on running out as
        // well.
        EXPECT_EQ(ReadVec3(fromBytes), ReadVec3(fromJson)) << c.name << " (second)";
    }
}

TEST(RelayedStream, ViewsReadTheValuesWithoutAllocating) {
    std::vector<uint8_t> bytes;
    netservice::EncodeStreamMessage(2001, json::array({1.5, 2.5, 3.5, 0, 0, 0, 1, 42}), bytes);
    // As the server relays it.
    netservice::RelayMessage relay;
    // The server's reader takes the client's bytes first; the 3 given to WriteRelayedMessage is
    // what the receiver later finds as senderActor.
    ASSERT_EQ(netservice::ReadRelayMessage(bytes, relay), netservice::RelayRead::Relay);
    std::vector<uint8_t> relayed;
    netservice::WriteRelayedMessage(relay, 3, relayed);
    RelayedStream stream;
    NetStream view;
    netservice::Vec3 position{};
    netservice::Quat rotation{};
    int extra = 0;
    // Opened after the setup, since building the messages fills vectors and JSON values. The first
    // of the 100 rounds is counted too, so no warm-up allocation is allowed.
    testing_support::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(ReadRelayedStream(relayed, stream), StreamRead::Stream);
        view.BeginRead(stream.values, stream.count);
        // The reads use up the eight values in order: three for position, four for rotation and
        // the last, 42, for extra.
        ASSERT_TRUE(view.Read(position) && view.Read(rotation) && view.Read(extra));
        EXPECT_FALSE(view.Read(extra)) << "past the end";
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(stream.senderActor, 3);
    EXPECT_EQ(stream.viewId, 2001);
    EXPECT_EQ(position, (netservice::Vec3{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(rotation[3], 1.0f);
    // The last thing done with extra in each round was a refused read, so 42 here also shows that
    // such a read leaves its target alone.
    EXPECT_EQ(extra, 42);
}

} // namespace
