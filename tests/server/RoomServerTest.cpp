/*
 * Plays complete clients against the room server in one process and checks what each of them
 * experiences, from entering a room to being dropped. Every test client keeps a text log of its
 * callbacks, and the tests search it with Saw or IndexOf. A request is followed by Pump, which
 * carries messages between clients and server, before its result is checked; Advance also moves
 * the clock. Messages that a client would not send by itself are encoded by hand and written to
 * its transport.
 */
#include "netservice/LocalHarness.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using netservice::JoinError;
using netservice::RpcTarget;
using nettest::GameRoom;
using nettest::LocalWorld;
using nettest::TestClient;
using nlohmann::json;

// Builds the log entry of a refused join. It has to match the test client's own wording exactly,
// as Saw looks for this text.
std::string JoinFailed(JoinError e) {
    return fmt::format("join failed {}", static_cast<int>(e));
}

// A room "R" made by the first client, with the rest of the clients joined.
struct RoomFixture : ::testing::Test {
    // Call this before Joiner. The creator becomes actor 1 and the master, and the tests rely on
    // that in view ids such as 1001 and in log entries such as "gone 1".
    TestClient& Host(uint8_t max = 4, const std::string& password = {}) {
        TestClient& host = world.AddInLobby("host");
        EXPECT_TRUE(host.net->CreateRoom("R", GameRoom(max, password)));
        world.Pump();
        EXPECT_TRUE(host.net->InRoom());
        return host;
    }
    // Does not check that the join succeeded, because it is also used with a wrong password. A
    // test that needs the client inside checks InRoom itself.
    TestClient& Joiner(const std::string& nick, const std::string& password = {}) {
        TestClient& c = world.AddInLobby(nick);
        c.net->JoinRoom("R", password);
        world.Pump();
        return c;
    }
    LocalWorld world;
};

TEST_F(RoomFixture, JoinRulesOfTheRoom) {
    struct Case {
        const char* name;
        uint8_t max;
        const char* password;
        bool close;
        const char* tried; // password the joiner gives
        bool joins;
        JoinError error;
    };
    // The host alone fills a room with a maximum of 1. A missing password gets the same answer as
    // a wrong one, and error is not read where joins is true.
    const Case cases[] = {
        {"open room", 4, "", false, "", true, {}},
        {"right password", 4, "s3cret", false, "s3cret", true, {}},
        {"wrong password", 4, "s3cret", false, "guess", false, JoinError::WrongPassword},
        {"no password given", 4, "s3cret", false, "", false, JoinError::WrongPassword},
        {"full room", 1, "", false, "", false, JoinError::Full},
        {"closed room", 4, "", true, "", false, JoinError::Closed},
    };
    for (const Case& c : cases) {
        // Each case gets a world of its own in place of the fixture's, so the name "R" is free
        // again and no earlier room or client affects the result.
        LocalWorld w;
        TestClient& host = w.AddInLobby("host");
        host.net->CreateRoom("R", GameRoom(c.max, c.password));
        w.Pump();
        if (c.close) {
            host.net->SetRoomOpen(false);
            w.Pump();
        }
        TestClient& joiner = w.AddInLobby("joiner");
        // True means that the request went out, not that the room let the client in. The refused
        // cases return true here as well, and the outcome is known after the pump.
        EXPECT_TRUE(joiner.net->JoinRoom("R", c.tried)) << c.name;
        w.Pump();
        EXPECT_EQ(joiner.net->InRoom(), c.joins) << c.name;
        if (!c.joins) {
            EXPECT_TRUE(joiner.Saw(JoinFailed(c.error))) << c.name;
            // A refusal must leave the client able to ask again. If it still considered itself to
            // be joining, this second call would return false.
            EXPECT_TRUE(joiner.net->JoinRoom("R", c.tried)) << c.name << ": may try again";
        }
    }
}

TEST_F(RoomFixture, LobbySeesOnlyAProtectedMarkerAndNoLogHoldsThePassword) {
    // Opened before the first client exists, so that log lines written while the room is created
    // and joined are captured too.
    engine::LogCapture capture;
    TestClient& watcher = world.AddInLobby("watcher");
    Host(4, "hunter2");
    world.Pump();
    const netservice::RoomInfo* listed = watcher.ListedRoom("R");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->properties["Password"], netservice::kProtectedMarker);
    EXPECT_EQ(listed->properties["Map"], "Roofs");
    EXPECT_EQ(listed->maxPlayers, 4);
    TestClient& inside = Joiner("inside", "hunter2");
    ASSERT_TRUE(inside.net->InRoom());
    EXPECT_EQ(inside.net->CurrentRoom().properties["Password"], netservice::kProtectedMarker);
    Joiner("wrong", "hunter3");
    for (const std::string& line : capture.Lines()) {
        // The right and the wrong password both begin with "hunter", so one search finds either of
        // them in a log line.
        EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
    }
}

TEST_F(RoomFixture, ListShowsVisibleRoomsOfTheSameVersionOnly) {
    // The host enters with AddInLobby's default version, which has to equal the 1.99 given here
    // for this client to see the room.
    TestClient& same = world.AddInLobby("same", "1.99");
    TestClient& other = world.AddInLobby("other", "0.5");
    TestClient& host = Host();
    world.Pump();
    EXPECT_NE(same.ListedRoom("R"), nullptr);
    EXPECT_EQ(other.ListedRoom("R"), nullptr);
    // The other client knows the room's exact name, which rules out that the version merely
    // filters the list: joining by name fails as well.
    other.net->JoinRoom("R");
    world.Pump();
    EXPECT_TRUE(other.Saw(JoinFailed(JoinError::NotFound))) << "versions never meet";

    host.net->SetRoomVisible(false);
    world.Advance(0.3); // lists go out a few times a second, not on every change
    EXPECT_EQ(same.ListedRoom("R"), nullptr) << "an invisible room leaves the list";
    EXPECT_FALSE(host.net->CurrentRoom().visible);
    TestClient& byName = Joiner("byname");
    EXPECT_TRUE(byName.net->InRoom()) << "but stays joinable by name";
}

TEST_F(RoomFixture, EmptyRoomIsRemovedAndItsNameFreed) {
    TestClient& host = Host();
    // An empty name is refused by the client at once, without a pump. The same client then goes on
    // as twin.
    EXPECT_FALSE(world.AddInLobby("twin").net->CreateRoom("", GameRoom(4)));
    TestClient& twin = *world.clients.back();
    twin.net->CreateRoom("R", GameRoom(4));
    world.Pump();
    EXPECT_TRUE(twin.Saw("create failed 6")) << "name taken";
    host.net->LeaveRoom();
    world.Pump();
    EXPECT_TRUE(host.Saw("left"));
    EXPECT_EQ(host.log.back(), "master") << "back on the master server after leaving";
    EXPECT_EQ(world.server.Rooms().RoomCount(), 0u);
    // The same request that failed above now succeeds, since the room went away with its last
    // player and released the name.
    EXPECT_TRUE(twin.net->CreateRoom("R", GameRoom(4)));
    world.Pump();
    EXPECT_TRUE(twin.net->InRoom());
}

TEST_F(RoomFixture, MasterPassesToTheLowestRemainingActor) {
    TestClient& a = Host();
    TestClient& b = Joiner("b");
    TestClient& c = Joiner("c");
    TestClient& d = Joiner("d");
    EXPECT_TRUE(a.net->IsMasterClient());
    c.net->LeaveRoom(); // a non-master leaving changes nothing
    world.Pump();
    EXPECT_FALSE(d.Saw("new master 2"));
    // Actor 3 has left already, so actors 2 and 4 remain once the master disconnects, and 2 takes
    // over.
    a.net->Disconnect();
    world.Pump();
    for (TestClient* t : {&b, &d}) {
        EXPECT_TRUE(t->Saw("gone 1"));
        EXPECT_TRUE(t->Saw("new master 2"));
        EXPECT_EQ(t->net->MasterActor(), 2);
    }
    EXPECT_TRUE(b.net->IsMasterClient());
    EXPECT_TRUE(a.Saw("disconnected client request"));
}

TEST_F(RoomFixture, LateJoinerGetsSceneThenObjectsThenBufferedCallsInOrder) {
    TestClient& a = Host();
    TestClient& b = Joiner("b");
    a.net->LoadLevel(std::string("Roofs_2"));
    world.Pump();
    const auto objA = a.net->Instantiate("Player", {1, 2, 3}, {0, 0, 0, 1}, 0);
    const auto objB = b.net->Instantiate("Player", {4, 5, 6}, {0, 0, 0, 1}, 0);
    ASSERT_TRUE(objA && objB);
    // The ids are known before any pump because the client assigns them itself: the owner's actor
    // number times 1000, plus a number of its own, 1 for the first object.
    EXPECT_EQ(objA->viewId, 1001);
    EXPECT_EQ(objB->viewId, 2001);
    world.Pump();
    a.net->Rpc(objA->viewId, "SendSkin", RpcTarget::AllBuffered, {2});
    b.net->Rpc(objB->viewId, "SendSkin", RpcTarget::AllBuffered, {3});
    a.net->Rpc(1, "CreatePlayer", RpcTarget::All); // not kept
    world.Pump();

    TestClient& late = Joiner("late");
    // The log positions are compared pairwise below, which fixes the whole replay order. Objects
    // have to come before kept calls, or a call would name a view that the joiner does not have
    // yet.
    const int load = late.IndexOf("load Roofs_2");
    const int made1 = late.IndexOf("made Player view 1001");
    const int made2 = late.IndexOf("made Player view 2001");
    const int skin1 = late.IndexOf("rpc SendSkin from 1");
    const int skin2 = late.IndexOf("rpc SendSkin from 2");
    EXPECT_LT(late.IndexOf("joined"), load);
    EXPECT_LT(load, made1);
    EXPECT_LT(made1, made2);
    EXPECT_LT(made2, skin1);
    EXPECT_LT(skin1, skin2);
    EXPECT_FALSE(late.Saw("rpc CreatePlayer from 1"));
    EXPECT_EQ(late.made[0].position, (netservice::Vec3{1, 2, 3}));

    // B leaves: its object goes and its kept call is purged for later joiners.
    b.net->LeaveRoom();
    world.Pump();
    EXPECT_TRUE(late.Saw("destroyed 2001"));
    // The client "late" received b's object and call before b left, so its log cannot show the
    // purge. A further joiner sees only what the server still keeps.
    TestClient& later = Joiner("later");
    EXPECT_TRUE(later.Saw("made Player view 1001"));
    EXPECT_FALSE(later.Saw("made Player view 2001"));
    EXPECT_TRUE(later.Saw("rpc SendSkin from 1"));
    EXPECT_FALSE(later.Saw("rpc SendSkin from 2"));
}

TEST_F(RoomFixture, ALevelChangeDropsTheOldLevelsObjectsAndKeptCalls) {
    TestClient& a = Host();
    TestClient& b = Joiner("b");
    const auto old = b.net->Instantiate("Player", {4, 5, 6}, {0, 0, 0, 1}, 0);
    ASSERT_TRUE(old);
    world.Pump();
    b.net->Rpc(old->viewId, "SendSkin", RpcTarget::AllBuffered, {3});
    world.Pump();
    // Many level changes, each player making its body again: the share of
    // an actor is never used up by bodies of levels gone by.
    for (int level = 0; level < 70; ++level) {
        // The last round is level 69, which is odd, so the room ends up in "level1"; the late
        // joiner below is expected to load that one.
        a.net->LoadLevel(std::string(level % 2 == 0 ? "Office" : "level1"));
        world.Pump();
        ASSERT_TRUE(b.net->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0));
        world.Pump();
    }
    const uint64_t refusedBefore = world.server.Rooms().Stats().refused;
    // Counts entries instead of using Saw, because a has already logged the first SendSkin from b
    // and a plain search would find that one.
    const auto skinCalls = [&] {
        return std::count(a.log.begin(), a.log.end(), "rpc SendSkin from 2");
    };
    const auto skinCallsBefore = skinCalls();
    // A call on the old body, sent before b heard of the change: dropped quietly.
    server::LocalClientTransport& lateSender = *world.transports[1];
    // b's own client has taken in the level change by now, so the late call is encoded by hand and
    // sent on b's transport, which has index 1 as the second one added.
    std::vector<uint8_t> bytes;
    netservice::EncodeMessage(
        json{{"k", 11}, {"view", old->viewId}, {"m", "SendSkin"}, {"t", 2}, {"args", {1}}}, bytes);
    lateSender.Send(netservice::Channel::Reliable, bytes);
    world.Pump();
    // An honest client can send such a call before it hears of the change, so it must not count as
    // a refusal.
    EXPECT_EQ(world.server.Rooms().Stats().refused, refusedBefore);
    EXPECT_EQ(skinCalls(), skinCallsBefore) << "not relayed";

    TestClient& late = Joiner("late");
    EXPECT_TRUE(late.Saw("load level1"));
    EXPECT_FALSE(late.Saw("made Player view " + std::to_string(old->viewId)));
    EXPECT_FALSE(late.Saw("rpc SendSkin from 2")) << "the old body's kept call is gone";
    // b made 71 bodies in all, one before the loop and 70 inside it. One alone may reach the
    // joiner.
    EXPECT_EQ(late.made.size(), 1u) << "only b's body in the current level";
}

TEST_F(RoomFixture, ServerRefusesWhatOnlyTheOwnerOrMasterMaySend) {
    TestClient& a = Host();
    TestClient& b = Joiner("b");
    TestClient& c = Joiner("c");
    const auto objA = a.net->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
    world.Pump();
    const uint64_t refusedBefore = world.server.Rooms().Stats().refused;

    // b pretends to own a's object and to be master, through raw messages.
    server::LocalClientTransport& rogue = *world.transports[1];
    // Writes to b's transport directly, past the checks in b's client. Otherwise the client could
    // stop a message and the server's own check would go untested.
    auto sendRaw = [&](json m) {
        std::vector<uint8_t> bytes;
        netservice::EncodeMessage(m, bytes);
        rogue.Send(netservice::Channel::Reliable, bytes);
    };
    // The five messages are, in order, a stream for a's object, a kept call on it, a new object
    // under a's view id, a level change and hiding the room. The first three need the owner and
    // the last two the master.
    sendRaw({{"k", 14}, {"view", objA->viewId}, {"d", {9.0, 9.0, 9.0}}});
    sendRaw({{"k", 11}, {"view", objA->viewId}, {"m", "SendSkin"}, {"t", 2}, {"args", {3}}});
    sendRaw({{"k", 13},
             {"view", objA->viewId},
             {"tmpl", "Player"},
             {"pos", {0, 0, 0}},
             {"rot", {0, 0, 0, 1}}});
    sendRaw({{"k", 10}, {"scene", "Office"}});
    sendRaw({{"k", 9}, {"vis", false}});
    world.Pump();
    // The exact count shows that each of the five was refused on its own. The checks on c then
    // confirm that nothing reached an uninvolved player.
    EXPECT_EQ(world.server.Rooms().Stats().refused - refusedBefore, 5u);
    EXPECT_FALSE(c.Saw("rpc SendSkin from 2"));
    EXPECT_FALSE(c.Saw("load Office"));
    EXPECT_TRUE(c.net->CurrentRoom().visible);
    EXPECT_FALSE(b.net->Rpc(objA->viewId, "SendSkin", RpcTarget::All, {1}))
        << "the client refuses it before sending";
}

TEST_F(RoomFixture, CallsAndEventsReachTheirTargets) {
    TestClient& a = Host();
    TestClient& b = Joiner("b");
    TestClient& c = Joiner("c");
    // View 1 is not an object made by a player, so b may call it as well, unlike a's object in the
    // previous test.
    a.net->Rpc(1, "CreatePlayer", RpcTarget::All);
    b.net->Rpc(1, "Wave", RpcTarget::Others);
    c.net->RaiseEvent(0, json::array({"c: hello"}), true, netservice::ReceiverGroup::Others);
    b.net->RaiseEvent(7, json(), true, netservice::ReceiverGroup::MasterClient);
    // One pump delivers all four messages. Each was given a different sender or number, so the log
    // entries cannot be mistaken for one another.
    world.Pump();
    EXPECT_TRUE(a.Saw("rpc CreatePlayer from 1")) << "an All call reaches its sender";
    EXPECT_TRUE(c.Saw("rpc CreatePlayer from 1"));
    EXPECT_FALSE(b.Saw("rpc Wave from 2"));
    EXPECT_TRUE(a.Saw("rpc Wave from 2"));
    EXPECT_TRUE(a.Saw("event 0 from 3"));
    EXPECT_TRUE(b.Saw("event 0 from 3"));
    EXPECT_FALSE(c.Saw("event 0 from 3")) << "the sender of an Others event does not get it";
    EXPECT_TRUE(a.Saw("event 7 from 2"));
    EXPECT_FALSE(c.Saw("event 7 from 2"));
}

TEST_F(RoomFixture, FloodingPeerIsDroppedAndSilentPeerTimesOut) {
    server::ServerConfig config;
    // Lowered so that the 100 events a second sent below are five times what is allowed.
    config.messagesPerSecond = 20;
    LocalWorld w(config);
    TestClient& flood = w.AddInLobby("flood");
    TestClient& quiet = w.AddInLobby("quiet");
    flood.net->CreateRoom("R", GameRoom(4));
    w.Pump();
    // Runs for at most five seconds of test time and stops as soon as the client has noticed that
    // it was dropped.
    for (int second = 0; second < 5 && flood.net->IsConnected(); ++second) {
        for (int i = 0; i < 100; ++i) {
            flood.net->RaiseEvent(1, json(), false, netservice::ReceiverGroup::Others);
        }
        w.Advance(1.0);
    }
    EXPECT_TRUE(flood.Saw("disconnected kicked"));
    EXPECT_GT(w.server.Rooms().Stats().rateLimited, 0u);

    // quiet keeps answering by keep-alive; a dead link goes after ~10 s.
    w.Advance(15.0);
    EXPECT_TRUE(quiet.net->IsConnected());
    // Taken after the flooding client was dropped, so the difference below stands for the quiet
    // client alone.
    const size_t peers = w.server.Rooms().PeerCount();
    w.transports[1]->SimulateTimeout();
    w.Pump();
    EXPECT_TRUE(quiet.Saw("disconnected timeout"));
    EXPECT_EQ(w.server.Rooms().PeerCount(), peers - 1);
}

TEST_F(RoomFixture, HandshakeRefusesOtherProtocolsAndUnknownRegions) {
    TestClient& lost = world.AddClient("lost");
    lost.net->ConnectToRegion("mars", "1.99");
    world.Pump();
    EXPECT_TRUE(lost.Saw("disconnected unknown region"));
    EXPECT_TRUE(lost.net->ConnectToRegion("kr", "1.99")) << "and may try again";
    world.Pump();
    EXPECT_EQ(lost.net->CurrentRegion(), "kr");
    EXPECT_TRUE(lost.net->IsConnected());

    server::LocalClientTransport& raw = *world.transports[0];
    // Drops and reopens the link underneath the client, so that the next Hello can be written by
    // hand with protocol version 999 in place of the client's own.
    raw.Disconnect();
    raw.Connect("", 0);
    std::vector<uint8_t> bytes;
    netservice::EncodeMessage({{"k", 1}, {"pv", 999}, {"ver", "1.99"}, {"reg", "eu"}}, bytes);
    raw.Send(netservice::Channel::Reliable, bytes);
    // Pumps the server alone, so the client takes no part in the exchange. A peer count of 0 then
    // shows that the earlier session has ended and that the new connection was not kept.
    world.server.Pump();
    EXPECT_EQ(world.server.Rooms().PeerCount(), 0u);
}

TEST_F(RoomFixture, MalformedTrafficIsCountedAndChangesNothing) {
    TestClient& a = Host();
    TestClient& b = Joiner("b");
    // The last entry is an empty message. It counts as malformed like the other three, which gives
    // the 4 expected below.
    const std::vector<uint8_t> junk[] = {{0xC1}, {0x81, 0xA1, 'k', 0x0E}, {0xFF, 0xFF}, {}};
    for (const auto& bytes : junk) {
        world.transports[1]->Send(netservice::Channel::Stream, bytes);
    }
    world.Pump();
    EXPECT_EQ(world.server.Rooms().Stats().malformed, 4u);
    // Four bad messages are counted but do not cost b, who sent them, its place in the room.
    EXPECT_TRUE(b.net->InRoom());
    EXPECT_TRUE(a.net->InRoom());
}

} // namespace
