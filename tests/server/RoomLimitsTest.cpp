// The room logic's limits against rogue peers, driven message by message:
// password tries per peer, address and room; joins per address; kept calls
// shared out fairly; property merges kept bounded; the handshake deadline.
#include "netservice/Message.h"
#include "server/RoomServer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using netservice::Channel;
using netservice::JoinError;
using netservice::MessageKind;
using nlohmann::json;
using server::PeerId;

// Decodes everything sent to each peer.
class DecodingOutput final : public server::ServerOutput {
public:
    // The bytes are decoded once and the result is copied to each receiver. A failed assertion
    // returns from Send alone: the test goes on and the receivers simply miss that message.
    void Send(std::span<const PeerId> peers, Channel, std::span<const uint8_t> bytes) override {
        auto message = netservice::DecodeMessage(bytes, netservice::Sender::Server);
        for (PeerId peer : peers) {
            ASSERT_TRUE(message) << "the server sent what a client refuses";
            got[peer].push_back(*message);
        }
    }
    void Close(PeerId peer) override { closed.push_back(peer); }

    // A negative code counts messages of the kind whatever their code. A message without "c" reads
    // as -1 and so never matches a code of zero or more.
    size_t Count(PeerId peer, MessageKind kind, int code = -1) const {
        size_t n = 0;
        if (auto it = got.find(peer); it != got.end()) {
            for (const auto& m : it->second) {
                n += m.kind == kind && (code < 0 || m.body.value("c", -1) == code);
            }
        }
        return n;
    }

    std::map<PeerId, std::vector<netservice::Message>> got;
    std::vector<PeerId> closed;
};

// The first octet sits in the lowest byte. Adding 1 therefore changes the first octet, not the
// last: kHome + 1 is 128.0.0.1. The tests need no more than that it differs from the other
// addresses.
constexpr uint32_t kHome = 0x0100007F;  // 127.0.0.1
constexpr uint32_t kRogue = 0x0200007F; // 127.0.0.2

struct Rooms : ::testing::Test {
    void Connect(PeerId peer, uint32_t address) {
        rooms.OnConnected(peer, now, address);
        Send(peer, {{"k", 1}, {"pv", netservice::kProtocolVersion}, {"ver", "1"}, {"reg", "eu"}});
    }
    void Send(PeerId peer, const json& message) {
        std::vector<uint8_t> bytes;
        netservice::EncodeMessage(message, bytes);
        rooms.OnReceived(peer, Channel::Reliable, bytes, now);
    }
    void Create(PeerId peer, const std::string& name, const std::string& password = {}) {
        Send(peer, {{"k", 6}, {"name", name}, {"max", 8}, {"props", {{"Password", password}}}});
        // Password work is answered in Tick, not in OnReceived, so the tick is what completes the
        // request. A test that wants the answer still pending calls Send directly instead.
        rooms.Tick(now);
    }
    void Join(PeerId peer, const std::string& name, const std::string& password = {}) {
        Send(peer, {{"k", 7}, {"name", name}, {"pw", password}});
        rooms.Tick(now);
    }
    size_t WrongPasswords(PeerId peer) {
        return output.Count(peer, MessageKind::JoinFailed,
                            static_cast<int>(JoinError::WrongPassword));
    }
    size_t TooMany(PeerId peer) {
        return output.Count(peer, MessageKind::JoinFailed,
                            static_cast<int>(JoinError::TooManyAttempts));
    }

    // A clock moved by hand. While a test leaves it alone no budget refills, so the burst limits
    // can be checked as exact numbers.
    double now = 0;
    DecodingOutput output;
    server::InMemoryLobbyDirectory directory;
    server::RoomServer rooms{server::ServerConfig{}, output, directory};
};

TEST_F(Rooms, PasswordTriesAreCountedPerAddressWhateverTheConnections) {
    Connect(1, kHome);
    Create(1, "Vault", "right");
    ASSERT_EQ(output.Count(1, MessageKind::Joined), 1u);
    // Eight connections from one address, five wrong guesses each, at once.
    for (PeerId p = 10; p < 18; ++p) {
        // The 40 tries fall at one instant, and five per connection stay within a peer's own
        // burst. What cuts them down to ten must be a limit that the connections share.
        Connect(p, kRogue);
        for (int i = 0; i < 5; ++i) {
            Join(p, "Vault", "guess");
        }
    }
    size_t checked = 0, refused = 0;
    for (PeerId p = 10; p < 18; ++p) {
        checked += WrongPasswords(p);
        refused += TooMany(p);
    }
    EXPECT_EQ(checked, 10u) << "the address's burst";
    EXPECT_EQ(checked + refused, 40u) << "every try answered";

    // The room's own budget is spent too; after a moment a friend gets in.
    Connect(2, kHome + 1);
    Join(2, "Vault", "right");
    EXPECT_EQ(TooMany(2), 1u);
    now += 1;
    Join(2, "Vault", "right");
    EXPECT_EQ(output.Count(2, MessageKind::Joined), 1u);
}

TEST_F(Rooms, CreatingProtectedRoomsHonoursTheTryBudget) {
    Connect(1, kRogue);
    for (int i = 0; i < 8; ++i) {
        Create(1, "R" + std::to_string(i), "pw");
        Send(1, {{"k", 8}}); // leave: the room goes, the next create costs again
    }
    EXPECT_EQ(output.Count(1, MessageKind::Joined), 5u) << "the peer's burst of five";
    EXPECT_EQ(TooMany(1), 3u);
    // Making the hash for a new room counts as a password check. The three refused creates are
    // turned away before any hashing, so 8 requests cost 5 checks.
    EXPECT_EQ(rooms.Stats().passwordChecks, 5u);
}

TEST_F(Rooms, AnswersForGonePeersAndRoomsAreDropped) {
    Connect(1, kHome);
    Create(1, "Vault", "right");
    Connect(2, kRogue);
    Connect(3, kRogue + 1);
    // Sent without a tick, so both answers are still outstanding while the peer and the room they
    // belong to disappear.
    Send(2, {{"k", 7}, {"name", "Vault"}, {"pw", "right"}});
    Send(3, {{"k", 7}, {"name", "Vault"}, {"pw", "right"}});
    rooms.OnDisconnected(2); // gone before its answer
    Send(1, {{"k", 8}});     // the room goes too, and a new one takes its name
    Create(1, "Vault", "other");
    rooms.Tick(now);
    EXPECT_EQ(output.Count(2, MessageKind::Joined), 0u);
    // Peer 3 gave the right password for the room it asked for. It must still not enter the new
    // "Vault", which has the same name but another password.
    EXPECT_EQ(output.Count(3, MessageKind::JoinFailed, static_cast<int>(JoinError::NotFound)), 1u)
        << "the answer was for the old room";
}

TEST_F(Rooms, JoinsAreLimitedPerAddress) {
    Connect(1, kHome);
    Create(1, "Open");
    Connect(2, kRogue);
    int joined = 0;
    for (int i = 0; i < 30; ++i) {
        const size_t before = output.Count(2, MessageKind::Joined);
        Join(2, "Open");
        // Adds 1 when this try brought a new Joined message. Leaving afterwards lets the peer try
        // again, and the room survives because peer 1 stays in it.
        joined += output.Count(2, MessageKind::Joined) > before;
        Send(2, {{"k", 8}});
    }
    EXPECT_EQ(joined, 10) << "a burst of ten";
    EXPECT_EQ(TooMany(2), 20u);
    now += 1;
    Join(2, "Open");
    EXPECT_EQ(output.Count(2, MessageKind::Joined), 11u) << "four more a second";
}

TEST_F(Rooms, KeptCallsAreSharedAndTheMastersPartIsReserved) {
    Connect(1, kHome);
    Create(1, "R");
    Connect(2, kHome + 1);
    Join(2, "R");
    // A member floods kept calls on a scene view.
    const json call = {{"k", 11}, {"view", 5}, {"m", "Spam"}, {"t", 2}};
    for (int i = 0; i < 1100; ++i) {
        // 1100 calls at 100 a second take 11 seconds of test time and exceed the 1024 calls the
        // room can keep, so a room without shares would have no place left for the master.
        now += 0.01; // inside the message rate
        Send(2, call);
    }
    const json masterCall = {{"k", 11}, {"view", 1}, {"m", "SetScore"}, {"t", 2}};
    // Sent after the flood on purpose: the member's share is used up by now, and the call can be
    // kept only because that share leaves space over.
    Send(1, masterCall);
    Connect(3, kHome + 2);
    Join(3, "R");
    // Kept calls are replayed to a joiner, so what peer 3 received shows what the room stored. The
    // expected 768 / 7 rounds down to 109, which means 991 of the 1100 calls were not kept.
    size_t spam = 0, score = 0;
    for (const auto& m : output.got[3]) {
        if (m.kind == MessageKind::RpcCall) {
            spam += m.body["m"] == "Spam";
            score += m.body["m"] == "SetScore";
        }
    }
    // 8 seats: the member's share is 3/4 of 1024 calls over 7 seats.
    EXPECT_EQ(spam, 768u / 7);
    EXPECT_EQ(score, 1u) << "the master's call is kept";
}

TEST_F(Rooms, KeptCallsAreBoundedInBytes) {
    Connect(1, kHome);
    Create(1, "R");
    const json big = {
        {"k", 11}, {"view", 1}, {"m", "Big"}, {"t", 2}, {"args", {std::string(7900, 'x')}}};
    for (int i = 0; i < 100; ++i) {
        // Each call carries 7,900 bytes of argument, so this sends about 39,500 bytes a second.
        // All 100 together offer 790,000 bytes, three times the bound.
        now += 0.2; // inside the byte rate
        Send(1, big);
    }
    Connect(2, kHome + 1);
    Join(2, "R");
    size_t kept = 0;
    for (const auto& m : output.got[2]) {
        kept += m.kind == MessageKind::RpcCall;
    }
    // 33 arguments of 7,900 bytes make 260,700, just under the 262,144 allowed, and a 34th would
    // pass it. The lower bound of 30 leaves some space for what a call costs beyond its argument,
    // while still failing if far too little is kept.
    EXPECT_LE(kept * 7900, 256u * 1024) << "maxBufferedBytesPerRoom";
    EXPECT_GE(kept, 30u);
}

TEST_F(Rooms, PropertyMergesStayWithinOneTable) {
    Connect(1, kHome);
    Create(1, "R");
    for (int i = 0; i < 32; ++i) {
        // Each message is modest, but merging adds its key to those already held, so 32 of them
        // would build up 32,000 bytes of values for one player if nothing bounded the table.
        Send(1, {{"k", 4}, {"props", {{"p" + std::to_string(i), std::string(1000, 'x')}}}});
    }
    Connect(2, kHome + 1);
    Join(2, "R"); // the recording output asserts the Joined decodes
    ASSERT_EQ(output.Count(2, MessageKind::Joined), 1u);
    // Joined has to be the last message peer 2 received. Otherwise the null value is used, its
    // size is 0 and the check below fails instead of reading a missing key.
    const json& players = output.got[2].back().kind == MessageKind::Joined
                              ? output.got[2].back().body["players"]
                              : json();
    EXPECT_EQ(players.size(), 2u);
}

TEST_F(Rooms, APeerThatNeverSaysHelloMeetsTheDeadline) {
    // Calls OnConnected directly because the fixture's Connect would send the Hello that must be
    // absent here.
    rooms.OnConnected(1, now, kRogue);
    for (int i = 0; i < 12; ++i) {
        now += 0.5;
        // Twelve steps of half a second cover six seconds. The peer is never silent for longer
        // than one step, so the deadline has to run from the connection and not from the last
        // message.
        Send(1, {{"k", 2}}); // pings, never a Hello
        rooms.Tick(now);
    }
    // Comparing the whole list also shows that the peer is closed once, although pings and ticks
    // may go on after the close.
    EXPECT_EQ(output.closed, std::vector<PeerId>{1});
    EXPECT_EQ(rooms.PeerCount(), 0u);
}

} // namespace
