/*
 * Covers the path by which the room server passes one peer's streams, calls and events on to the
 * others. The fixture connects three peers, puts them in one room and gives peer 1 an object with
 * view 1001. The tests then feed encoded messages straight into OnReceived and judge the outcome
 * by the server's counters and by the bytes recorded for each peer. Relaying a stream must make no
 * allocation once the buffers have been used.
 */
#include "netservice/Message.h"
#include "server/RoomServer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using netservice::Channel;
using nlohmann::json;

// Keeps the last message sent to each peer, in buffers that are reused.
class RecordingOutput final : public server::ServerOutput {
public:
    void Send(std::span<const server::PeerId> peers, Channel channel,
              std::span<const uint8_t> bytes) override {
        for (server::PeerId peer : peers) {
            last[peer].assign(bytes.begin(), bytes.end());
            lastChannel = channel;
            ++sends;
        }
    }
    void Close(server::PeerId) override {}

    // Indexed directly by peer id, so the ids 1 to 3 fit and slot 0 stays unused. A test with a
    // peer id above 3 needs a larger array.
    std::vector<uint8_t> last[4];
    Channel lastChannel = Channel::Reliable;
    size_t sends = 0;
};

struct RelayPath : ::testing::Test {
    void SetUp() override {
        for (auto& buffer : output.last) {
            // Reserved ahead so that assign in the recorder's Send stays within capacity. An
            // allocation made by the recorder would otherwise be counted against the server.
            buffer.reserve(1024);
        }
        for (server::PeerId peer : {1, 2, 3}) {
            rooms.OnConnected(peer, 0);
            Send(peer,
                 {{"k", 1}, {"pv", netservice::kProtocolVersion}, {"ver", "1"}, {"reg", "eu"}});
        }
        // Peer 1 creates the room before the others join, which makes it actor 1 and the master.
        // View 1001 and the cases about a non-master depend on this order.
        Send(1, {{"k", 6}, {"name", "R"}, {"max", 4}});
        Send(2, {{"k", 7}, {"name", "R"}});
        Send(3, {{"k", 7}, {"name", "R"}});
        Send(1,
             {{"k", 13}, {"view", 1001}, {"tmpl", "P"}, {"pos", {0, 0, 0}}, {"rot", {0, 0, 0, 1}}});
    }
    void Send(server::PeerId peer, const json& message) {
        std::vector<uint8_t> bytes;
        netservice::EncodeMessage(message, bytes);
        rooms.OnReceived(peer, Channel::Reliable, bytes, 0);
    }

    RecordingOutput output;
    server::InMemoryLobbyDirectory directory;
    // Declared last because its initialiser takes output and directory, and members are
    // constructed in the order of their declaration.
    server::RoomServer rooms{server::ServerConfig{}, output, directory};
};

TEST_F(RelayPath, StreamsReachTheOthersAsSentWithoutAllocating) {
    std::vector<uint8_t> stream;
    netservice::EncodeStreamMessage(1001, json::array({1.5, 2.5, 3.5, 0, 0, 0, 1}), stream);
    rooms.OnReceived(1, Channel::Stream, stream, 0.01); // warms the reused buffers
    const uint64_t relayedBefore = rooms.Stats().relayed;
    const size_t sendsBefore = output.sends;
    {
        // The inner block ends the counting before the checks below, whose own allocations have
        // nothing to do with relaying.
        testing_support::AllocationScope scope;
        for (int i = 0; i < 100; ++i) {
            rooms.OnReceived(1, Channel::Stream, stream, 0.02 + i * 0.001);
        }
        EXPECT_EQ(scope.Count(), 0u);
    }
    // 100 streams with two receivers each make 200. The relayed counter goes by receivers too, and
    // a stream dropped by a rate limit would show up as a lower number.
    EXPECT_EQ(output.sends - sendsBefore, 200u) << "to peers 2 and 3, not back to 1";
    EXPECT_EQ(rooms.Stats().relayed - relayedBefore, 200u);
    EXPECT_EQ(output.lastChannel, Channel::Stream);
    const auto got = netservice::DecodeMessage(output.last[3], netservice::Sender::Server);
    ASSERT_TRUE(got.has_value());
    // The stream went in as kind 14 and comes out as kind 49 with the sender's actor number added
    // in s; the view and the values are unchanged.
    EXPECT_EQ(got->body, json({{"k", 49},
                               {"s", 1},
                               {"view", 1001},
                               {"d", json::array({1.5, 2.5, 3.5, 0, 0, 0, 1})}}));
}

TEST_F(RelayPath, RelayedKindsKeepTheirChecks) {
    struct Case {
        const char* name;
        server::PeerId from;
        Channel channel;
        json message;
        int malformed;
        int refused;
    };
    // Malformed counts messages that break the protocol whoever sends them, such as a call on the
    // unreliable channel or a stream of 33 values. Refused counts well-formed messages that the
    // sender has no right to send, such as peer 2 streaming for view 1001.
    const Case cases[] = {
        {"stream for another's view",
         2,
         Channel::Stream,
         {{"k", 14}, {"view", 1001}, {"d", {1}}},
         0,
         1},
        {"stream of a scene view from a non-master",
         2,
         Channel::Stream,
         {{"k", 14}, {"view", 5}, {"d", {1}}},
         0,
         1},
        {"call on another's object",
         2,
         Channel::Reliable,
         {{"k", 11}, {"view", 1001}, {"m", "a"}, {"t", 0}},
         0,
         1},
        {"call on an unreliable channel",
         1,
         Channel::Unreliable,
         {{"k", 11}, {"view", 1001}, {"m", "a"}, {"t", 0}},
         1,
         0},
        {"stream of 33 values",
         1,
         Channel::Stream,
         {{"k", 14}, {"view", 1001}, {"d", std::vector<int>(33, 0)}},
         1,
         0},
        {"own stream", 1, Channel::Stream, {{"k", 14}, {"view", 1001}, {"d", {1}}}, 0, 0},
        {"unreliable event", 2, Channel::Unreliable, {{"k", 12}, {"code", 3}, {"r", 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        // The cases run in one room and the counters keep growing, so each case is measured
        // against a copy taken just before it.
        const server::ServerStats before = rooms.Stats();
        std::vector<uint8_t> bytes;
        netservice::EncodeMessage(c.message, bytes);
        rooms.OnReceived(c.from, c.channel, bytes, 0.5);
        EXPECT_EQ(rooms.Stats().malformed - before.malformed, static_cast<uint64_t>(c.malformed))
            << c.name;
        EXPECT_EQ(rooms.Stats().refused - before.refused, static_cast<uint64_t>(c.refused))
            << c.name;
        const bool passedOn = c.malformed == 0 && c.refused == 0;
        EXPECT_EQ(rooms.Stats().relayed > before.relayed, passedOn) << c.name;
    }
}

} // namespace
