/*
 * Drives whole clients against the in-process server and checks when things happen: callbacks
 * arrive inside Service, streams go out at the set rate, and held traffic comes back in order. A
 * typical test brings clients into a room, registers view observers, moves the simulated clock and
 * then compares counters or log lines. Others change handlers, listeners or the connection from
 * within a callback, where the client is still dispatching. Observers and listeners are locals
 * that the client refers to by address, so they must outlive their use.
 */
#include "netservice/LocalHarness.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nettest::GameRoom;
using nettest::LocalWorld;
using nettest::TestClient;
using nlohmann::json;

// Writes seven values per stream but reads back only the leading vector, which is enough to count
// an arrival.
struct CountingView : netservice::ViewObserver {
    void OnSerialize(netservice::NetStream& s) override {
        if (s.IsWriting()) {
            ++writes;
            s.Write(netservice::Vec3{1, 2, 3});
            s.Write(netservice::Quat{0, 0, 0, 1});
        } else if (netservice::Vec3 p; s.Read(p)) {
            ++reads;
        }
    }
    int writes = 0;
    int reads = 0;
};

TEST(NetworkClient, NotifiesOnlyInsideService) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
    // Connecting and joining the lobby have already logged lines, so the test compares against
    // this size rather than zero.
    const size_t before = a.log.size();
    ASSERT_TRUE(a.net->CreateRoom("R", GameRoom(4)));
    // The call and the level load are issued before the client has seen the answer to its room
    // request. They must still take effect, yet report nothing until Service runs.
    a.net->Rpc(1, "CreatePlayer", netservice::RpcTarget::All);
    a.net->LoadLevel(std::string("level1"));
    world.server.Pump(); // the server answers, the client has not serviced yet
    EXPECT_EQ(a.log.size(), before);
    a.net->Service(0);
    EXPECT_TRUE(a.Saw("joined"));
    EXPECT_TRUE(a.Saw("load level1"));
    EXPECT_FALSE(a.net->CreateRoom("S", GameRoom(4))) << "not while in a room";
}

// Two players in one room; the first has instantiated a networked player
// whose view id is returned (0 when that failed).
int OwnerAndCopy(LocalWorld& world, TestClient*& owner, TestClient*& other) {
    owner = &world.AddInLobby("a");
    owner->net->CreateRoom("R", GameRoom(4));
    // The server must have created the room before the second client asks to join it by name.
    world.Pump();
    other = &world.AddInLobby("b");
    other->net->JoinRoom("R");
    world.Pump();
    // The other client has not heard of the object yet when this returns. Callers register their
    // views first and then pump.
    const auto obj = owner->net->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
    return obj ? obj->viewId : 0;
}

TEST(NetworkClient, StreamsAtTheSerialisationRateWithoutAllocating) {
    LocalWorld world;
    TestClient* owner = nullptr;
    TestClient* other = nullptr;
    const int viewId = OwnerAndCopy(world, owner, other);
    ASSERT_NE(viewId, 0);
    TestClient& a = *owner;
    TestClient& b = *other;
    CountingView own, copy;
    // Both ends register the same view id: the owner's observer is asked to write, the other's to
    // read.
    a.net->RegisterView(viewId, &own);
    b.net->RegisterView(viewId, &copy);
    world.Pump();
    EXPECT_TRUE(b.net->IsMine(viewId) == false && a.net->IsMine(viewId));

    // Warm up once, then a second of 60 frames: 10 writes at the default rate.
    world.Advance(0.2, 1.0 / 60);
    // The warm-up let buffers grow to their working size, so the counts start again here and cover
    // the steady state alone.
    own.writes = 0;
    copy.reads = 0;
    size_t allocations = 0;
    size_t receiverAllocations = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // The clock is stepped by hand instead of through Advance, so that the server and each
        // client can be run, and counted, apart.
        world.server.SetTime(world.server.Now() + 1.0 / 60);
        world.server.Pump(); // the server's share is not the client's
        {
            // The inner block ends this count before the server is pumped again, keeping the
            // server's allocations out of it.
            testing_support::AllocationScope scope;
            a.net->Service(world.server.Now());
            allocations += scope.Count();
        }
        world.server.Pump();
        testing_support::AllocationScope scope;
        b.net->Service(world.server.Now());
        receiverAllocations += scope.Count();
    }
    // Ten writes are expected in one second. The margin of one allows for a write falling just
    // inside or outside the 60 frames.
    EXPECT_GE(own.writes, 9);
    EXPECT_LE(own.writes, 11);
    // The receiver is serviced after the sender and the server in each frame, so a stream is read
    // in the frame that wrote it and none is left over.
    EXPECT_EQ(copy.reads, own.writes);
    // The client's own path reuses its buffers; the in-process link copies
    // each packet, as ENet would, once per sent stream.
    EXPECT_LE(allocations, static_cast<size_t>(own.writes) * 2);
    // A received stream is read from its bytes: nothing is built for it.
    EXPECT_EQ(receiverAllocations, 0u);

    // The new rate must apply to a running client: 20 per second over one second, less one for
    // frame alignment.
    a.net->SetSerializationRate(20);
    own.writes = 0;
    world.Advance(1.0, 1.0 / 60);
    EXPECT_GE(own.writes, 19);
}

// Writes 1, 2, 3, ... one per serialisation; the copies note what they read.
struct SequenceView : netservice::ViewObserver {
    void OnSerialize(netservice::NetStream& s) override {
        if (s.IsWriting()) {
            // The second value is half the first, so a reader can tell whether the pair belongs
            // together: 3 goes with 1.5.
            s.Write(++next);
            s.Write(0.5f * static_cast<float>(next));
        } else if (int n = 0; s.Read(n)) {
            float half = 0;
            // An intact pair is noted as n, a missing or wrong half as -n. A stream cut short or
            // mixed with another thus shows up as a negative number in the compared list.
            read.push_back(s.Read(half) && half == 0.5f * static_cast<float>(n) ? n : -n);
        }
    }
    int next = 0;
    std::vector<int> read;
};

TEST(NetworkClient, HeldStreamsReachTheViewInOrderOnceResumed) {
    LocalWorld world;
    TestClient* owner = nullptr;
    TestClient* other = nullptr;
    const int viewId = OwnerAndCopy(world, owner, other);
    ASSERT_NE(viewId, 0);
    TestClient& a = *owner;
    TestClient& b = *other;
    SequenceView own, copy;
    a.net->RegisterView(viewId, &own);
    b.net->RegisterView(viewId, &copy);
    world.Pump();

    // Only the receiver is paused. The owner goes on writing, so its streams pile up at the
    // receiver.
    b.net->SetMessageQueueRunning(false); // as while a level loads
    world.Advance(0.55, 0.1);
    EXPECT_TRUE(copy.read.empty());
    // The last step is half as long as the others, but at ten writes per second 0.55 s still has
    // room for five. Several waiting streams are needed for the order to mean anything.
    ASSERT_GE(own.next, 5);
    b.net->SetMessageQueueRunning(true);
    world.Pump();
    // The list starts at 1 because nothing had been read before the resume. Equality rules out
    // streams that were dropped, repeated, merged or reordered.
    std::vector<int> expected;
    for (int n = 1; n <= own.next; ++n) {
        expected.push_back(n);
    }
    EXPECT_EQ(copy.read, expected);

    // And when streaming goes on, the buffer they waited in starts over.
    world.Advance(0.3, 0.1);
    // Were the old streams still in the buffer, they would be read again here and the size would
    // exceed the number written.
    EXPECT_EQ(copy.read.size(), static_cast<size_t>(own.next));
    EXPECT_EQ(copy.read.back(), own.next);
}

// Forwards to the in-process link and notes what reaches the wire when.
class RecordingTransport final : public netservice::ClientTransport {
public:
    explicit RecordingTransport(std::unique_ptr<netservice::ClientTransport> link)
        : m_Link(std::move(link)) {}
    bool Connect(const std::string& host, uint16_t port) override {
        return m_Link->Connect(host, port);
    }
    void Disconnect() override { m_Link->Disconnect(); }
    bool Send(netservice::Channel channel, std::span<const uint8_t> bytes) override {
        // Counted before forwarding and whatever the link answers, so the number means sends
        // attempted since the last poll or flush.
        ++unflushed;
        return m_Link->Send(channel, bytes);
    }
    void Poll(netservice::TransportSink& sink) override {
        unflushed = 0; // a poll sends what is queued
        m_Link->Poll(sink);
    }
    void Flush() override {
        unflushed = 0;
        m_Link->Flush();
    }
    int unflushed = 0;

private:
    std::unique_ptr<netservice::ClientTransport> m_Link;
};

TEST(NetworkClient, WhatServiceSendsLeavesBeforeItReturns) {
    LocalWorld world;
    auto recording = std::make_unique<RecordingTransport>(world.server.MakeClient());
    // The reference is taken before ownership moves into the client. The move passes the pointer
    // on and leaves the object in place, so wire stays usable.
    RecordingTransport& wire = *recording;
    world.clients.push_back(std::make_unique<TestClient>(std::move(recording)));
    TestClient& a = *world.clients.back();
    a.net->ConnectToRegion("eu", "1.99");
    world.Pump();
    a.net->CreateRoom("R", GameRoom(4));
    world.Pump();
    const auto obj = a.net->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
    ASSERT_TRUE(obj);
    SequenceView own;
    a.net->RegisterView(obj->viewId, &own);
    // Only the client is serviced, with no pump in between, so a stream left queued by one call
    // would still be counted when that call returns. Checking each frame matters, as the next poll
    // would reset the count.
    for (int frame = 0; frame < 30; ++frame) {
        world.server.SetTime(world.server.Now() + 1.0 / 60);
        a.net->Service(world.server.Now());
        EXPECT_EQ(wire.unflushed, 0) << "frame " << frame;
    }
    // Half a second at ten per second gives about five streams. Without this check the loop could
    // pass with nothing sent.
    EXPECT_GE(own.next, 4) << "streams were written";
}

TEST(NetworkClient, HoldsRoomTrafficFromALevelLoadUntilResumed) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
    a.net->CreateRoom("R", GameRoom(4));
    // The level is set before the object is made, so a later joiner has to load it before it may
    // see the object.
    a.net->LoadLevel(std::string("Office"));
    world.Pump();
    a.net->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
    world.Pump();

    TestClient& late = world.AddInLobby("late");
    // This must precede the join. Otherwise the load handler would resume the queue at once and
    // there would be no hold to observe.
    late.resumeAfterLoad = false;
    late.net->JoinRoom("R");
    world.Pump();
    EXPECT_TRUE(late.Saw("load Office"));
    EXPECT_FALSE(late.Saw("made Player view 1001")) << "held while the level loads";
    late.net->SetMessageQueueRunning(true);
    world.Pump();
    EXPECT_TRUE(late.Saw("made Player view 1001"));
}

TEST(NetworkClient, HandlersMayRemoveThemselvesWhileDispatching) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
    a.net->CreateRoom("R", GameRoom(4));
    world.Pump();
    int calls = 0;
    // The lambda captures self by reference and reads it when an event arrives. Delivery waits for
    // the pump, by which time the id has been assigned.
    int self = 0;
    self = a.net->AddEventHandler([&](const netservice::RoomEvent&) {
        ++calls;
        a.net->RemoveEventHandler(self);
    });
    // Two equal events are raised so that the second would reveal a handler that is still
    // registered. The sender is among the receivers.
    a.net->RaiseEvent(3, json(), true, netservice::ReceiverGroup::All);
    a.net->RaiseEvent(3, json(), true, netservice::ReceiverGroup::All);
    world.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.events.size(), 2u) << "the other handler keeps receiving";
}

TEST(NetworkClient, ListenersMayRemoveOthersAndAddNewOnesFromAHook) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
    struct Counting : netservice::NetworkListener {
        int joined = 0;
        std::function<void()> onJoined;
        void OnJoinedRoom() override {
            ++joined;
            if (onJoined) {
                onJoined();
            }
        }
    } first, removed, added;
    // The hook runs while the join is being announced to the listeners. The removed one was
    // registered later and is still waiting for its turn, and the added one is new to the list.
    first.onJoined = [&] {
        a.net->RemoveListener(&removed);
        a.net->AddListener(&added);
        first.onJoined = nullptr;
    };
    a.net->AddListener(&first);
    a.net->AddListener(&removed);
    a.net->CreateRoom("R", GameRoom(4));
    world.Pump();
    EXPECT_EQ(first.joined, 1);
    EXPECT_EQ(removed.joined, 0) << "removed before its turn in the same notification";
    EXPECT_EQ(added.joined, 0) << "added during a notification: hears the next one";
    // A second room gives a second join notification, which the added listener must hear and the
    // removed one must not.
    a.net->LeaveRoom();
    world.Pump();
    a.net->CreateRoom("R2", GameRoom(4));
    world.Pump();
    EXPECT_EQ(added.joined, 1);
    EXPECT_EQ(removed.joined, 0);
    // These listeners are locals destroyed before world, so the client must let go of their
    // addresses first. The third was already taken out in the hook.
    a.net->RemoveListener(&first);
    a.net->RemoveListener(&added);
}

TEST(NetworkClient, RegionChangeReconnectsAfterTheDisconnectReport) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
    // Starts a new connection from within the report that the old one has ended, so the client
    // must have finished its own teardown before it notifies.
    struct Rejoin : netservice::NetworkListener {
        netservice::NetworkClient* net = nullptr;
        void OnDisconnected(netservice::DisconnectCause) override {
            net->ConnectToRegion("kr", "0.5");
        }
    } rejoin;
    rejoin.net = a.net.get();
    a.net->AddListener(&rejoin);
    a.net->Disconnect();
    EXPECT_FALSE(a.Saw("disconnected client request")) << "reported in the next Service()";
    // This one pump delivers the report and also carries the new connection that the hook starts.
    world.Pump();
    EXPECT_TRUE(a.Saw("disconnected client request"));
    // Region and version must be those given in the hook, not the "eu" and "1.99" of the first
    // connection.
    EXPECT_TRUE(a.net->IsConnected());
    EXPECT_EQ(a.net->CurrentRegion(), "kr");
    EXPECT_EQ(a.net->GameVersion(), "0.5");
    a.net->RemoveListener(&rejoin);
}

} // namespace
