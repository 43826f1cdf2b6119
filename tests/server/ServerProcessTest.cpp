// The real parkour-server binary on 127.0.0.1 with three clients over UDP.
#include "netservice/ClientHarness.h"
#include "netservice/EnetClientTransport.h"
#include "server/EmbeddedServer.h"

#include <gtest/gtest.h>

#include "ServerProcess.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using netservice::RpcTarget;
using nettest::GameRoom;
using nettest::TestClient;
using nlohmann::json;
using servertest::kTimeout;
using servertest::ServerProcess;

// A test client on its own UDP transport. client owns the transport, and raw is a borrowed pointer
// to it, valid as long as client lives, for sending bytes past the client's own checks.
struct Peer {
    explicit Peer(uint16_t port, const std::string& nick) {
        netservice::ClientSettings settings;
        settings.port = port;
        settings.region = "eu";
        auto transport = std::make_unique<netservice::EnetClientTransport>();
        // Taken before the move below, which leaves transport empty.
        raw = transport.get();
        client = std::make_unique<TestClient>(std::move(transport), settings);
        client->net->SetNickName(nick);
    }
    netservice::NetworkClient& net() { return *client->net; }
    TestClient& rec() { return *client; }
    netservice::EnetClientTransport* raw = nullptr;
    std::unique_ptr<TestClient> client;
};

// Services every listed peer in turn on the calling thread until done() holds, or returns false
// after kTimeout. A peer left out of the list makes no progress, so tests pass all of theirs even
// when they wait for only one.
bool PumpUntil(std::vector<Peer*> peers, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < end) {
        for (Peer* p : peers) {
            p->net().Service();
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Writes a fixed position on the owner's copy and records reads elsewhere.
struct PositionView : netservice::ViewObserver {
    // One callback serves both directions: the owner's stream is writing, the others' are reading.
    // A read that fails records nothing, so received holds only whole positions.
    void OnSerialize(netservice::NetStream& s) override {
        if (s.IsWriting()) {
            s.Write(position);
        } else if (netservice::Vec3 p; s.Read(p)) {
            received.push_back(p);
        }
    }
    netservice::Vec3 position{1, 2, 3};
    std::vector<netservice::Vec3> received;
};

TEST(ServerProcess, ThreeClientsPlayARoomOnTheRealServer) {
    ServerProcess server;
    ASSERT_NE(server.Port(), 0) << "parkour-server did not start";
    Peer a(server.Port(), "Ann"), b(server.Port(), "Bob"), c(server.Port(), "Cy");
    std::vector<Peer*> all = {&a, &b, &c};
    for (Peer* p : all) {
        // This only begins the connection; it completes while the peers are pumped below.
        ASSERT_TRUE(p->net().ConnectUsingSettings("1.99"));
    }
    ASSERT_TRUE(PumpUntil(all, [&] {
        return a.net().IsConnected() && b.net().IsConnected() && c.net().IsConnected();
    }));
    for (Peer* p : all) {
        p->net().JoinLobby();
    }
    ASSERT_TRUE(PumpUntil(all, [&] { return c.net().InLobby(); }));

    // Ann creates a protected room and loads its level before it stands.
    ASSERT_TRUE(a.net().CreateRoom("R", GameRoom(4, "pw")));
    a.net().LoadLevel(std::string("level1"));
    // Waiting for Bob's listing also makes the dereference of ListedRoom on the next line valid.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.net().InRoom() && b.rec().ListedRoom("R"); }));
    // The lobby shows a marker that the room is protected, not the password itself.
    EXPECT_EQ(b.rec().ListedRoom("R")->properties["Password"], netservice::kProtectedMarker);

    b.net().JoinRoom("R", "nope");
    // The refusal must arrive before the second try, and it must leave Bob able to join with the
    // right password.
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec().Saw("join failed 5"); }));
    b.net().JoinRoom("R", "pw");
    ASSERT_TRUE(PumpUntil(all, [&] { return b.net().InRoom() && b.rec().Saw("load level1"); }));

    const auto objA = a.net().Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
    ASSERT_TRUE(objA);
    // Three observers for one view id: ownA supplies the position, the other two collect what
    // reaches Bob and Cy.
    PositionView ownA, seenByB, seenByC;
    a.net().RegisterView(objA->viewId, &ownA);
    b.net().RegisterView(objA->viewId, &seenByB);
    // The call is made before Cy is in the room, so he can only see it if it is kept for late
    // joiners. Bob gets it live. "from 1" is Ann's actor number.
    a.net().Rpc(objA->viewId, "SendSkin", RpcTarget::AllBuffered, {2});
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec().Saw("rpc SendSkin from 1"); }));

    // Cy joins late: the scene, then Ann's object, then her kept call.
    c.net().JoinRoom("R", "pw");
    // The call is the last of the three steps, so once it is seen the order of all of them can be
    // compared.
    ASSERT_TRUE(PumpUntil(all, [&] { return c.rec().Saw("rpc SendSkin from 1"); }));
    EXPECT_LT(c.rec().IndexOf("load level1"), c.rec().IndexOf("made Player view 1001"));
    EXPECT_LT(c.rec().IndexOf("made Player view 1001"), c.rec().IndexOf("rpc SendSkin from 1"));
    c.net().RegisterView(objA->viewId, &seenByC);

    // Bob's chat line goes to the others only; his All event after it shows
    // the server has passed the first one on.
    b.net().RaiseEvent(0, json::array({"Bob: hi"}), true, netservice::ReceiverGroup::Others);
    b.net().RaiseEvent(9, json(), true, netservice::ReceiverGroup::All);
    ASSERT_TRUE(PumpUntil(all, [&] {
        return a.rec().Saw("event 0 from 2") && c.rec().Saw("event 0 from 2") &&
               b.rec().Saw("event 9 from 2");
    }));
    EXPECT_FALSE(b.rec().Saw("event 0 from 2"));

    // Cy streams Ann's view from outside the client's checks: nobody reads it.
    std::vector<uint8_t> rogue;
    // Builds the message by hand with Ann's view id and a position of 9, 9, 9, which differs from
    // the 1, 2, 3 she sends, so a leaked packet can be told apart.
    netservice::EncodeMessage({{"k", 14}, {"view", objA->viewId}, {"d", {9.0, 9.0, 9.0}}}, rogue);
    for (int i = 0; i < 20; ++i) {
        c.raw->Send(netservice::Channel::Stream, rogue);
    }
    // Five reads from Ann keep the pumping going after the forged packets were sent, so they have
    // a chance to show up among hers.
    ASSERT_TRUE(PumpUntil(all, [&] { return seenByB.received.size() >= 5; }));
    for (const auto& p : seenByB.received) {
        EXPECT_EQ(p, (netservice::Vec3{1, 2, 3}));
    }

    // Ann drops out: Bob (actor 2) becomes master for everyone left.
    a.net().Disconnect();
    // Both who stay must hear of the new master, and Cy must also see Ann's object removed, as her
    // objects go when she leaves.
    ASSERT_TRUE(PumpUntil(all, [&] {
        return b.rec().Saw("new master 2") && c.rec().Saw("new master 2") &&
               c.rec().Saw("destroyed 1001");
    }));
    EXPECT_TRUE(b.net().IsMasterClient());
}

// Runs the server inside the test program. PumpUntil services only the two clients, so the server
// has to make progress by itself. It is declared before the peers and so is destroyed after them.
TEST(EmbeddedServer, TwoGamesMeetOnTheInProcessServer) {
    auto embedded = server::StartEmbeddedServer();
    ASSERT_TRUE(embedded);
    const auto address = server::ParseServerAddress(embedded->Address());
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host, "127.0.0.1");
    Peer a(address->port, "Ann"), b(address->port, "Bob");
    std::vector<Peer*> both = {&a, &b};
    a.net().ConnectUsingSettings("1.99");
    b.net().ConnectUsingSettings("1.99");
    ASSERT_TRUE(PumpUntil(both, [&] { return a.net().IsConnected() && b.net().IsConnected(); }));
    a.net().CreateRoom("Meet", GameRoom(2));
    ASSERT_TRUE(PumpUntil(both, [&] { return a.net().InRoom(); }));
    b.net().JoinRoom("Meet");
    // Waits for both sides: Bob being in the room does not mean that Ann has been told of actor 2
    // yet.
    ASSERT_TRUE(PumpUntil(both, [&] { return b.net().InRoom() && a.rec().Saw("entered 2"); }));
    EXPECT_EQ(b.net().Players().size(), 2u);
    // Ann was in the room first and is listed ahead of Bob, though this is Bob's own copy of the
    // list.
    EXPECT_EQ(b.net().Players()[0].nickName, "Ann");

    EXPECT_FALSE(server::ParseServerAddress("no-port"));
    EXPECT_FALSE(server::ParseServerAddress("host:99999"));
    // The port must be a number to its last character; "12x" is not read as 12. The two above fail
    // for a missing port and for one over 65535.
    EXPECT_FALSE(server::ParseServerAddress("host:12x"));
}

} // namespace
