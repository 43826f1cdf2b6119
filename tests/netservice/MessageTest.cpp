/*
 * Checks the message codec and the value stream at their limits. Byte sequences that break the
 * format or a field rule must be refused by the decoder, while good messages must come back with
 * their kind, fields and number types. Which side sent a message matters: the same bytes can be
 * valid from the server and refused from a client. The stream test writes vectors and numbers into
 * one flat array and reads them back in the same order.
 */
#include "netservice/Message.h"
#include "netservice/MsgpackCheck.h"
#include "netservice/NetStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netservice::DecodeMessage;
using netservice::MessageKind;
using netservice::Sender;
using nlohmann::json;

std::vector<uint8_t> Encode(const json& j) {
    return json::to_msgpack(j);
}

// A complete, valid message that the tests damage or accept. Its fields are the ones the "missing
// field" and "wrong type" cases leave out or alter.
json Hello() {
    return {{"k", 1}, {"pv", netservice::kProtocolVersion}, {"ver", "1.99"}, {"reg", "eu"}};
}

struct RejectCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Nested(size_t depth) {
    // Nested(2) gives 0x91 0x91 0x01, which is [[1]]. One byte per level lets a small input ask
    // for very deep recursion.
    std::vector<uint8_t> b(depth, 0x91); // arrays of one element
    b.push_back(0x01);
    return b;
}

TEST(MessageDecoder, RejectsMalformedInput) {
    // Dropping the last byte cuts the final string short, while the extra 0xC0 below is a complete
    // nil after a complete message.
    std::vector<uint8_t> truncated = Encode(Hello());
    truncated.pop_back();
    std::vector<uint8_t> trailing = Encode(Hello());
    trailing.push_back(0xC0);
    // {"k": 1, bin8 of 1 byte}
    const std::vector<uint8_t> binValue = {0x81, 0xA1, 'k', 0xC4, 0x01, 0x00};
    const std::vector<uint8_t> intKey = {0x81, 0x01, 0x01};
    // 0xA2 announces a two-byte string. 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a
    // continuation byte.
    const std::vector<uint8_t> badUtf8 = {0x81, 0xA1, 'k', 0xA2, 0xC3, 0x28};
    // 0xCB is a 64-bit float. With all exponent bits set and a nonzero fraction, the eight bytes
    // after it are a NaN.
    const std::vector<uint8_t> nanFloat = {0x81, 0xA1, 'k', 0xCB, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0};
    // An array claiming four billion elements in a few bytes.
    const std::vector<uint8_t> hugeCount = {0xDD, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    const RejectCase cases[] = {
        {"empty", {}},
        {"truncated", truncated},
        {"trailing bytes", trailing},
        {"not a map", Encode(json::array({1, 2}))},
        {"bin type", binValue},
        {"integer map key", intKey},
        {"invalid utf-8", badUtf8},
        {"nan float", nanFloat},
        {"huge declared count", hugeCount},
        {"nesting past the bound", Nested(200000)},
        {"oversized", std::vector<uint8_t>(netservice::kMaxMessageBytes + 1, 0xC0)},
        {"no kind", Encode({{"pv", 1}})},
        {"unknown kind", Encode({{"k", 99}})},
        {"server kind from a client", Encode({{"k", 32}, {"reg", "eu"}})},
        {"missing field", Encode({{"k", 1}, {"pv", 1}, {"ver", "1.99"}})},
        {"field of wrong type", Encode({{"k", 1}, {"pv", "1"}, {"ver", "1.99"}, {"reg", "eu"}})},
        {"room name too long", Encode({{"k", 7}, {"name", std::string(65, 'x')}})},
        {"empty room name", Encode({{"k", 7}, {"name", ""}})},
        {"max players over 255", Encode({{"k", 6}, {"name", "r"}, {"max", 256}})},
        {"too many properties", Encode({{"k", 4},
                                        {"props",
                                         [] {
                                             // The lambda runs on the spot to build 33 distinct
                                             // keys, p0 to p32, inside the initializer.
                                             json p = json::object();
                                             for (int i = 0; i < 33; ++i) {
                                                 p["p" + std::to_string(i)] = i;
                                             }
                                             return p;
                                         }()}})},
        {"position of two floats", Encode({{"k", 13},
                                           {"view", 1001},
                                           {"tmpl", "P"},
                                           {"pos", {1.0, 2.0}},
                                           {"rot", {0, 0, 0, 1}}})},
        {"stream past its bound",
         Encode({{"k", 14}, {"view", 1001}, {"d", std::vector<float>(33, 1.0f)}})},
    };
    for (const RejectCase& c : cases) {
        EXPECT_FALSE(DecodeMessage(c.bytes, Sender::Client).has_value()) << c.name;
    }
}

TEST(MessageDecoder, AcceptsWellFormedMessagesOfEachSide) {
    const auto hello = DecodeMessage(Encode(Hello()), Sender::Client);
    ASSERT_TRUE(hello.has_value());
    EXPECT_EQ(hello->kind, MessageKind::Hello);
    EXPECT_EQ(netservice::StringField(hello->body, "reg"), "eu");

    // Integers and floats keep their types through the codec.
    json event = netservice::MakeMessage(MessageKind::Event);
    // The content mixes a string, a float with a whole value and an integer. If the codec
    // shortened 1.0 to 1, the type check below would fail.
    event["s"] = 2;
    event["code"] = 0;
    event["c"] = json::array({"Ann: hi", 1.0, 3});
    std::vector<uint8_t> bytes;
    netservice::EncodeMessage(event, bytes);
    const auto decoded = DecodeMessage(bytes, Sender::Server);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->body["c"][1].is_number_float());
    EXPECT_TRUE(decoded->body["c"][2].is_number_integer());
    // These bytes were just accepted from the server. An event is a server kind, so a client may
    // not send it.
    EXPECT_FALSE(DecodeMessage(bytes, Sender::Client).has_value());

    // The hand-written stream encoding decodes like the general one.
    netservice::EncodeStreamMessage(2001, json::array({1.5, -3, 200, 0.25}), bytes);
    const auto stream = DecodeMessage(bytes, Sender::Client);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->kind, MessageKind::Stream);
    EXPECT_EQ(stream->body["view"], 2001);
    // The JSON library compares numbers by value, so this proves the values survive but not
    // whether -3 travelled as an integer or a float. It also needs the encoder to replace the
    // event still in bytes, since leftovers would count as trailing data.
    EXPECT_EQ(stream->body["d"], json::array({1.5, -3, 200, 0.25}));

    // The two depths lie one below and one above the bound of 8.
    EXPECT_TRUE(netservice::IsAcceptableMsgpack(Nested(7), 8));
    EXPECT_FALSE(netservice::IsAcceptableMsgpack(Nested(9), 8));
}

TEST(NetStream, ReadsBackWhatWasWrittenAndRefusesShortStreams) {
    json values;
    netservice::NetStream out;
    out.BeginWrite(values);
    out.Write(netservice::Vec3{1, 2, 3});
    out.Write(netservice::Quat{0, 0.5f, 0, 1});
    out.Write(7);
    // Vectors and quaternions are flattened into single numbers: 3 + 4 + 1 = 8. A reader therefore
    // has to ask for the same types in the same order.
    EXPECT_EQ(values.size(), 8u);

    netservice::NetStream in;
    in.BeginRead(values);
    netservice::Vec3 p{};
    netservice::Quat q{};
    int n = 0;
    EXPECT_TRUE(in.Read(p));
    EXPECT_TRUE(in.Read(q));
    EXPECT_TRUE(in.Read(n));
    EXPECT_EQ(p, (netservice::Vec3{1, 2, 3}));
    EXPECT_EQ(q[1], 0.5f);
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(in.Read(n)) << "past the end";

    const json shortValues = json::array({1.0, 2.0});
    netservice::NetStream partial;
    partial.BeginRead(shortValues);
    // Two of the three floats are available, so a reader that filled the target as it went would
    // leave {1, 2, 9}. The nines show that a failed read changes nothing.
    netservice::Vec3 untouched{9, 9, 9};
    EXPECT_FALSE(partial.Read(untouched));
    EXPECT_EQ(untouched, (netservice::Vec3{9, 9, 9}));
}

} // namespace
