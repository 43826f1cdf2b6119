#include "netservice/LocalHarness.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

using nettest::GameRoom;
using nettest::LocalWorld;
using nettest::TestClient;
using nlohmann::json;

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
    const size_t before = a.log.size();
    ASSERT_TRUE(a.net->CreateRoom("R", GameRoom(4)));
    a.net->Rpc(1, "CreatePlayer", netservice::RpcTarget::All);
    a.net->LoadLevel(std::string("level1"));
    world.server.Pump(); // the server answers, the client has not serviced yet
    EXPECT_EQ(a.log.size(), before);
    a.net->Service(0);
    EXPECT_TRUE(a.Saw("joined"));
    EXPECT_TRUE(a.Saw("load level1"));
    EXPECT_FALSE(a.net->CreateRoom("S", GameRoom(4))) << "not while in a room";
}

TEST(NetworkClient, StreamsAtTheSerialisationRateWithoutAllocating) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
    a.net->CreateRoom("R", GameRoom(4));
    world.Pump();
    TestClient& b = world.AddInLobby("b");
    b.net->JoinRoom("R");
    world.Pump();
    const auto obj = a.net->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
    ASSERT_TRUE(obj);
    CountingView own, copy;
    a.net->RegisterView(obj->viewId, &own);
    b.net->RegisterView(obj->viewId, &copy);
    world.Pump();
    EXPECT_TRUE(b.net->IsMine(obj->viewId) == false && a.net->IsMine(obj->viewId));

    // Warm up once, then a second of 60 frames: 10 writes at the default rate.
    world.Advance(0.2, 1.0 / 60);
    own.writes = 0;
    copy.reads = 0;
    size_t allocations = 0;
    for (int frame = 0; frame < 60; ++frame) {
        world.server.SetTime(world.server.Now() + 1.0 / 60);
        world.server.Pump(); // the server's share is not the client's
        {
            testing_support::AllocationScope scope;
            a.net->Service(world.server.Now());
            allocations += scope.Count();
        }
        world.server.Pump();
        b.net->Service(world.server.Now());
    }
    EXPECT_GE(own.writes, 9);
    EXPECT_LE(own.writes, 11);
    EXPECT_EQ(copy.reads, own.writes);
    // The client's own path reuses its buffers; the in-process link copies
    // each packet, as ENet would, once per sent stream.
    EXPECT_LE(allocations, static_cast<size_t>(own.writes) * 2);

    a.net->SetSerializationRate(20);
    own.writes = 0;
    world.Advance(1.0, 1.0 / 60);
    EXPECT_GE(own.writes, 19);
}

TEST(NetworkClient, HoldsRoomTrafficFromALevelLoadUntilResumed) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
    a.net->CreateRoom("R", GameRoom(4));
    a.net->LoadLevel(std::string("Office"));
    world.Pump();
    a.net->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
    world.Pump();

    TestClient& late = world.AddInLobby("late");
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
    int self = 0;
    self = a.net->AddEventHandler([&](const netservice::RoomEvent&) {
        ++calls;
        a.net->RemoveEventHandler(self);
    });
    a.net->RaiseEvent(3, json(), true, netservice::ReceiverGroup::All);
    a.net->RaiseEvent(3, json(), true, netservice::ReceiverGroup::All);
    world.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.events.size(), 2u) << "the other handler keeps receiving";
}

TEST(NetworkClient, RegionChangeReconnectsAfterTheDisconnectReport) {
    LocalWorld world;
    TestClient& a = world.AddInLobby("a");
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
    world.Pump();
    EXPECT_TRUE(a.Saw("disconnected client request"));
    EXPECT_TRUE(a.net->IsConnected());
    EXPECT_EQ(a.net->CurrentRegion(), "kr");
    EXPECT_EQ(a.net->GameVersion(), "0.5");
    a.net->RemoveListener(&rejoin);
}

} // namespace
