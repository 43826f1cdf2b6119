/*
 * Compares the byte-wise relay path with the general decoder, which serves as the reference. A
 * table of messages is read by both: what the relay reader calls malformed the decoder must
 * refuse, and what it relays the decoder must accept. Relayed bytes are then decoded again and
 * compared with a message rebuilt field by field. Further tests check the fields read from the
 * bytes and that reading and writing make no allocations.
 */
#include "netservice/RelayMessage.h"
#include "netservice/Message.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using netservice::DecodeMessage;
using netservice::MessageKind;
using netservice::ReadRelayMessage;
using netservice::RelayMessage;
using netservice::RelayRead;
using netservice::Sender;
using nlohmann::json;

std::vector<uint8_t> Encode(const json& j) {
    return json::to_msgpack(j);
}

// What the server sent before relaying went byte-wise: the decoded message's
// fields, re-built. The relayed bytes must decode to exactly this.
json DecodedRelay(const json& body, int actor) {
    // Only the sender, the new kind and the payload go on. Routing fields such as "t", "r" and
    // "rel", and unknown keys, are not copied, so a relay that passed them along would fail the
    // comparison.
    json out = json::object();
    out["s"] = actor;
    // An absent key stays absent instead of becoming null, which keeps a call without arguments
    // distinct from one with null arguments.
    const auto copy = [&](const char* key) {
        if (auto it = body.find(key); it != body.end()) {
            out[key] = *it;
        }
    };
    switch (static_cast<MessageKind>(body["k"].get<int>())) {
    case MessageKind::Rpc:
        out["k"] = static_cast<int>(MessageKind::RpcCall);
        copy("view");
        copy("m");
        copy("args");
        break;
    case MessageKind::RaiseEvent:
        out["k"] = static_cast<int>(MessageKind::Event);
        copy("code");
        copy("c");
        break;
    // Reached for streams, since the test calls this only for messages the reader chose to relay.
    default:
        out["k"] = static_cast<int>(MessageKind::StreamData);
        copy("view");
        copy("d");
        break;
    }
    return out;
}

// A fixmap of count entries, from pieces already encoded.
std::vector<uint8_t> RawMap(size_t count, std::initializer_list<std::vector<uint8_t>> pieces) {
    // The low four bits hold the count, so at most 15 entries fit: three entries give 0x83. The
    // count is passed separately because a piece may be a key, a value or a whole pair.
    std::vector<uint8_t> out(1, static_cast<uint8_t>(0x80 | count));
    for (const auto& e : pieces) {
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}
// A short string as fixstr.
std::vector<uint8_t> Str(const std::string& s) {
    // The low five bits hold the length, so this works up to 31 bytes: "view" gives 0xA4 and four
    // letters. The vector is filled with the tag first, and the text then overwrites all but the
    // first byte.
    std::vector<uint8_t> b(s.size() + 1, static_cast<uint8_t>(0xA0 | s.size()));
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The verdict of the relay reader. Other means the message is left to the general decoder,
    // whose opinion the table does not record.
    RelayRead expected;
};

std::vector<Case> Cases() {
    std::vector<uint8_t> stream;
    netservice::EncodeStreamMessage(2001, json::array({1.5, -3, 200, 0.25}), stream);
    const std::vector<uint8_t> truncated(stream.begin(), stream.end() - 1);
    // The buffer is filled with nil bytes and the stream copied over the front, which leaves one
    // complete nil after the message.
    std::vector<uint8_t> trailing(stream.size() + 1, 0xC0);
    std::copy(stream.begin(), stream.end(), trailing.begin());
    // These two pieces are each a key with its value: "k" with 14, and "d" with an empty array.
    const std::vector<uint8_t> k14 = {0xA1, 'k', 0x0E};
    const std::vector<uint8_t> emptyData = {0xA1, 'd', 0x90};
    json longStream = {{"k", 14}, {"view", 1001}, {"d", json::array()}};
    // The number of values stays below the 33 refused further on, so size is what counts here.
    // Each string takes 42 bytes with its header, and 32 of them make 1344, more than 1024.
    for (int i = 0; i < 32; ++i) {
        longStream["d"].push_back(std::string(40, 'x'));
    }
    json deep = 1;
    // Ends as eight arrays around the 1, so deep[0] has seven. The message map adds a level around
    // either, which puts the two cases on opposite sides of the bound.
    for (int i = 0; i < 8; ++i) {
        deep = json::array({deep});
    }
    // Raw bytes appear where the JSON library cannot produce the input, such as a repeated key or
    // a needlessly wide integer: 0xCD 0x07 0xD1 is 2001, and the int64 ending in 0x03 0xE9 is
    // 1001. Some values sit where a careless conversion would let them through. Kind 270 cut to
    // one byte is 14, a stream, and view 2147483648 is one past the largest int32. The huge
    // lengths must be checked against the bytes left before they are used.
    return {
        // well-formed
        {"hand-written stream", stream, RelayRead::Relay},
        {"stream of mixed values", Encode({{"k", 14}, {"view", 1001}, {"d", {1, "a", nullptr}}}),
         RelayRead::Relay},
        {"stream with an unknown key", Encode({{"k", 14}, {"view", 1001}, {"d", {1}}, {"x", 5}}),
         RelayRead::Relay},
        {"repeated key: the last counts",
         RawMap(4, {k14, Str("view"), {0x01}, Str("view"), {0xCD, 0x07, 0xD1}, emptyData}),
         RelayRead::Relay},
        {"view as signed int64",
         RawMap(3, {k14, Str("view"), {0xD3, 0, 0, 0, 0, 0, 0, 0x03, 0xE9}, emptyData}),
         RelayRead::Relay},
        {"call with arguments",
         Encode({{"k", 11}, {"view", 1001}, {"m", "Jump"}, {"t", 2}, {"args", {1, {{"a", 2}}}}}),
         RelayRead::Relay},
        {"call without arguments", Encode({{"k", 11}, {"view", 0}, {"m", "Go"}, {"t", 0}}),
         RelayRead::Relay},
        {"event with content",
         Encode({{"k", 12}, {"code", 200}, {"c", {{"x", 1.5}}}, {"rel", false}, {"r", 2}}),
         RelayRead::Relay},
        {"event with nil content", Encode({{"k", 12}, {"code", 0}, {"c", nullptr}, {"r", 0}}),
         RelayRead::Relay},
        {"event without content", Encode({{"k", 12}, {"code", 1}, {"r", 1}}), RelayRead::Relay},
        {"content nested to the bound", Encode({{"k", 12}, {"code", 1}, {"r", 1}, {"c", deep[0]}}),
         RelayRead::Relay},
        // other kinds go to the general decoder
        {"hello", Encode({{"k", 1}, {"pv", 1}, {"ver", "1"}, {"reg", "eu"}}), RelayRead::Other},
        {"instantiate",
         Encode(
             {{"k", 13}, {"view", 1001}, {"tmpl", "P"}, {"pos", {0, 0, 0}}, {"rot", {0, 0, 0, 1}}}),
         RelayRead::Other},
        {"server kind", Encode({{"k", 49}, {"s", 1}, {"view", 1001}, {"d", {}}}), RelayRead::Other},
        // malformed
        {"empty", {}, RelayRead::Malformed},
        {"truncated", truncated, RelayRead::Malformed},
        {"trailing byte", trailing, RelayRead::Malformed},
        {"not a map", Encode(json::array({14, 1001})), RelayRead::Malformed},
        {"no kind", Encode({{"view", 1001}, {"d", {}}}), RelayRead::Malformed},
        {"kind as string", Encode({{"k", "14"}, {"view", 1001}, {"d", {}}}), RelayRead::Malformed},
        {"kind as float", Encode({{"k", 14.0}, {"view", 1001}, {"d", {}}}), RelayRead::Malformed},
        {"kind past 255", Encode({{"k", 270}, {"view", 1001}, {"d", {}}}), RelayRead::Malformed},
        {"stream view 0", Encode({{"k", 14}, {"view", 0}, {"d", {}}}), RelayRead::Malformed},
        {"negative view", Encode({{"k", 14}, {"view", -1}, {"d", {}}}), RelayRead::Malformed},
        {"view past int32", Encode({{"k", 14}, {"view", 2147483648LL}, {"d", {}}}),
         RelayRead::Malformed},
        {"view as string", Encode({{"k", 14}, {"view", "1001"}, {"d", {}}}), RelayRead::Malformed},
        {"stream without data", Encode({{"k", 14}, {"view", 1001}}), RelayRead::Malformed},
        {"data not an array", Encode({{"k", 14}, {"view", 1001}, {"d", {{"a", 1}}}}),
         RelayRead::Malformed},
        {"33 stream values", Encode({{"k", 14}, {"view", 1001}, {"d", std::vector<int>(33, 1)}}),
         RelayRead::Malformed},
        {"stream past 1 KiB", Encode(longStream), RelayRead::Malformed},
        {"huge string length", RawMap(2, {k14, Str("view"), {0xDB, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}}),
         RelayRead::Malformed},
        {"huge key length", {0x81, 0xDB, 0xFF, 0xFF, 0xFF, 0xF0, 'k', 0x0E}, RelayRead::Malformed},
        {"huge array count", RawMap(2, {k14, Str("d"), {0xDD, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}}),
         RelayRead::Malformed},
        {"huge map count", {0xDF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA1, 'k', 0x0E}, RelayRead::Malformed},
        {"integer key", {0x82, 0xA1, 'k', 0x0E, 0x01, 0x01}, RelayRead::Malformed},
        {"bin value", RawMap(2, {k14, Str("d"), {0xC4, 0x01, 0x00}}), RelayRead::Malformed},
        {"nan in data",
         RawMap(3, {k14, Str("view"), {0x01}, Str("d"), {0x91, 0xCA, 0x7F, 0xC0, 0, 0}}),
         RelayRead::Malformed},
        {"bad utf-8 in content",
         RawMap(4, {{0xA1, 'k', 0x0C},
                    Str("code"),
                    {0x01},
                    Str("r"),
                    {0x01},
                    Str("c"),
                    {0xA2, 0xC3, 0x28}}),
         RelayRead::Malformed},
        {"content past the nesting bound", Encode({{"k", 12}, {"code", 1}, {"r", 1}, {"c", deep}}),
         RelayRead::Malformed},
        {"empty method", Encode({{"k", 11}, {"view", 1}, {"m", ""}, {"t", 0}}),
         RelayRead::Malformed},
        {"method of 65 bytes",
         Encode({{"k", 11}, {"view", 1}, {"m", std::string(65, 'm')}, {"t", 0}}),
         RelayRead::Malformed},
        {"method as integer", Encode({{"k", 11}, {"view", 1}, {"m", 5}, {"t", 0}}),
         RelayRead::Malformed},
        {"call target 3", Encode({{"k", 11}, {"view", 1}, {"m", "a"}, {"t", 3}}),
         RelayRead::Malformed},
        {"call without target", Encode({{"k", 11}, {"view", 1}, {"m", "a"}}), RelayRead::Malformed},
        {"17 arguments",
         Encode({{"k", 11}, {"view", 1}, {"m", "a"}, {"t", 0}, {"args", std::vector<int>(17, 0)}}),
         RelayRead::Malformed},
        {"arguments as map",
         Encode({{"k", 11}, {"view", 1}, {"m", "a"}, {"t", 0}, {"args", {{"x", 1}}}}),
         RelayRead::Malformed},
        {"event code 256", Encode({{"k", 12}, {"code", 256}, {"r", 0}}), RelayRead::Malformed},
        {"reliable flag as integer", Encode({{"k", 12}, {"code", 1}, {"rel", 1}, {"r", 0}}),
         RelayRead::Malformed},
        {"receivers 3", Encode({{"k", 12}, {"code", 1}, {"r", 3}}), RelayRead::Malformed},
        {"oversized", std::vector<uint8_t>(netservice::kMaxMessageBytes + 1, 0xC0),
         RelayRead::Malformed},
    };
}

TEST(RelayMessage, ReadsAndRefusesExactlyLikeTheDecoder) {
    for (const Case& c : Cases()) {
        // A fresh object for each case keeps fields of an earlier message from hiding one that was
        // not set.
        RelayMessage relay;
        const RelayRead read = ReadRelayMessage(c.bytes, relay);
        EXPECT_EQ(read, c.expected) << c.name;
        const auto decoded = DecodeMessage(c.bytes, Sender::Client);
        // The fast path may not be stricter than the decoder, or messages would be lost that used
        // to pass. There is nothing to relay, so the case ends here.
        if (read == RelayRead::Malformed) {
            EXPECT_FALSE(decoded.has_value()) << c.name;
            continue;
        }
        if (read == RelayRead::Other) {
            continue; // the general decoder's to judge
        }
        // The other direction: whatever is relayed without full decoding must be something the
        // decoder accepts. The lines below also need the decoded value to exist.
        ASSERT_TRUE(decoded.has_value()) << c.name;
        EXPECT_EQ(relay.kind, decoded->kind) << c.name;
        // The relayed bytes decode to what decode-and-re-encode would have sent.
        std::vector<uint8_t> relayed;
        // The sender number 3 is arbitrary, but must match the one given to the rebuilt message
        // below.
        netservice::WriteRelayedMessage(relay, 3, relayed);
        // Relaying turns client kinds into server kinds, so the result is decoded as coming from
        // the server.
        const auto back = DecodeMessage(relayed, Sender::Server);
        ASSERT_TRUE(back.has_value()) << c.name;
        // Comparing decoded values instead of bytes leaves the relay free in key order and number
        // width.
        EXPECT_EQ(back->body, DecodedRelay(decoded->body, 3)) << c.name;
    }
}

TEST(RelayMessage, ReadsTheCheckedFields) {
    RelayMessage relay;
    std::vector<uint8_t> bytes;
    netservice::EncodeStreamMessage(2001, json::array({1.0}), bytes);
    // The fields are only worth checking after a Relay verdict, so a different one ends the test.
    ASSERT_EQ(ReadRelayMessage(bytes, relay), RelayRead::Relay);
    EXPECT_EQ(relay.kind, MessageKind::Stream);
    EXPECT_EQ(relay.view, 2001);

    // The last of a repeated key is the one checked and the one passed on.
    const std::vector<uint8_t> twice = RawMap(4, {{0xA1, 'k', 0x0E},
                                                  Str("view"),
                                                  {0x01},
                                                  Str("view"),
                                                  {0xCD, 0x07, 0xD1},
                                                  {0xA1, 'd', 0x90}});
    ASSERT_EQ(ReadRelayMessage(twice, relay), RelayRead::Relay);
    // A reader that kept the first "view" would report 1 here.
    EXPECT_EQ(relay.view, 2001);

    // The encoded bytes are a temporary that is gone after this statement, so only plain numbers
    // and flags of relay are looked at afterwards.
    ASSERT_EQ(ReadRelayMessage(Encode({{"k", 11}, {"view", 7}, {"m", "a"}, {"t", 2}}), relay),
              RelayRead::Relay);
    EXPECT_EQ(relay.view, 7);
    EXPECT_EQ(relay.target, 2);

    ASSERT_EQ(ReadRelayMessage(Encode({{"k", 12}, {"code", 9}, {"rel", false}, {"r", 2}}), relay),
              RelayRead::Relay);
    EXPECT_EQ(relay.code, 9);
    EXPECT_FALSE(relay.reliable);
    EXPECT_EQ(relay.receivers, 2);
    // The same relay object still holds reliable = false from the message before. This message has
    // no "rel", so the reader has to set the default itself rather than leave the field alone.
    ASSERT_EQ(ReadRelayMessage(Encode({{"k", 12}, {"code", 9}, {"r", 0}}), relay),
              RelayRead::Relay);
    EXPECT_TRUE(relay.reliable) << "reliable unless told";
}

TEST(RelayMessage, ReadingAndWritingDoNotAllocate) {
    std::vector<uint8_t> bytes;
    netservice::EncodeStreamMessage(2001, json::array({1.5, 2.5, 3.5, 0, 0, 0, 1}), bytes);
    std::vector<uint8_t> out;
    // Room is set aside before counting starts, so that the first write does not have to grow the
    // buffer.
    out.reserve(256);
    // Counting starts after the input is encoded and the output reserved, as both of those
    // allocate.
    testing_support::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        RelayMessage relay;
        ASSERT_EQ(ReadRelayMessage(bytes, relay), RelayRead::Relay);
        // Each write must replace the previous message. A hundred of them appended would outgrow
        // the 256 reserved bytes and show up in the count.
        netservice::WriteRelayedMessage(relay, 2, out);
    }
    EXPECT_EQ(scope.Count(), 0u);
}

} // namespace
