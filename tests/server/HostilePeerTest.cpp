// Attacks on the real parkour-server over 127.0.0.1, each with a player in a
// room beside it: the server's memory and the player's round trip must stay
// bounded while the attack runs. Counts are small by default; the "long"
// ctest label runs them again scaled up (PARKOUR_ATTACK_SCALE).
#include "HostilePeers.h"
#include "ServerProcess.h"
#include "netservice/ClientHarness.h"
#include "netservice/EnetClientTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

using netservice::JoinError;
using netservice::MessageKind;
using nettest::GameRoom;
using nettest::TestClient;
using servertest::AttackScale;
using servertest::kTimeout;
using servertest::RawHost;
using servertest::ServerProcess;
using Clock = std::chrono::steady_clock;

// Far above what the server needs (about 10 MiB) and far below what the
// attacks reached before they were bounded (1 GiB and more).
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's shadow and quarantine: still far below the attacks.
constexpr size_t kMemoryBound = 384u * 1024 * 1024;
#else
constexpr size_t kMemoryBound = 64u * 1024 * 1024;
#endif
// The bound is 50 ms on a quiet machine; a loaded CI runner (or the
// sanitizer build) gets slack, a server stalled by an attack still fails.
constexpr double kRoundTripBoundMs = 250;

// A player in a room of its own who times events it sends to itself.
struct Player {
    explicit Player(uint16_t port) {
        netservice::ClientSettings settings;
        settings.port = port;
        settings.region = "eu";
        client = std::make_unique<TestClient>(std::make_unique<netservice::EnetClientTransport>(),
                                              settings);
        client->net->SetNickName("player");
    }
    bool Enter(const std::function<void()>& between = {}) {
        client->net->ConnectUsingSettings("1.99");
        if (!Pump([&] { return client->net->IsConnected(); }, between)) {
            return false;
        }
        client->net->CreateRoom("Play", GameRoom(4));
        return Pump([&] { return client->net->InRoom(); }, between);
    }
    bool Pump(const std::function<bool()>& done, const std::function<void()>& between = {}) {
        const auto end = Clock::now() + kTimeout;
        while (Clock::now() < end) {
            client->net->Service();
            if (between) {
                between();
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    // One event to the whole room, the player included; milliseconds until
    // it came back, or a large number when it did not.
    double RoundTrip(const std::function<void()>& between = {}) {
        // Paced to 100 a second, inside the server's message rate for a peer.
        Pump([&] { return Clock::now() - lastProbe >= std::chrono::milliseconds(10); }, between);
        lastProbe = Clock::now();
        const size_t before = client->events.size();
        const auto start = Clock::now();
        client->net->RaiseEvent(1, nlohmann::json(), true, netservice::ReceiverGroup::All);
        if (!Pump([&] { return client->events.size() > before; }, between)) {
            return 1e9;
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::unique_ptr<TestClient> client;
    std::vector<double> trips;
    Clock::time_point lastProbe{};
    double P99() {
        std::sort(trips.begin(), trips.end());
        return trips.empty() ? 0 : trips[std::min(trips.size() - 1, trips.size() * 99 / 100)];
    }
};

// One line per attack with what it measured, for whoever reads the log.
void Report(ServerProcess& server, Player& player) {
    const double p99 = player.P99();
    std::printf("measured: server RSS %.1f MiB, round trip p99 %.2f ms over %zu trips\n",
                static_cast<double>(server.ResidentBytes()) / (1024 * 1024), p99,
                player.trips.size());
}

bool ServiceUntil(RawHost& host, const std::function<bool()>& done,
                  std::chrono::milliseconds limit = kTimeout) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        host.Service(1);
        if (done()) {
            return true;
        }
    }
    return false;
}

void Append16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void Append32(std::vector<uint8_t>& out, uint32_t v) {
    Append16(out, static_cast<uint16_t>(v >> 16));
    Append16(out, static_cast<uint16_t>(v));
}

// A reliable fragment start claiming a million fragments of a 1-byte packet.
std::vector<uint8_t> FragmentStart(uint16_t sequence) {
    std::vector<uint8_t> c;
    c.push_back(static_cast<uint8_t>(static_cast<int>(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) |
                                     static_cast<int>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)));
    c.push_back(0);        // channel
    Append16(c, sequence); // reliable sequence number
    Append16(c, sequence); // start sequence number
    Append16(c, 1);        // data length
    Append32(c, 1u << 20); // fragment count
    Append32(c, 0);        // fragment number
    Append32(c, 1);        // total length
    Append32(c, 0);        // offset
    c.push_back(0x42);
    return c;
}

TEST(HostilePeer, FragmentStartsWithHugeCountsCostNothing) {
    ServerProcess server;
    ASSERT_NE(server.Port(), 0);
    Player player(server.Port());
    ASSERT_TRUE(player.Enter());
    RawHost rogue("127.0.0.2", server.Port(), 1);
    ASSERT_TRUE(rogue.Valid());
    ENetPeer* peer = rogue.Connect();
    ASSERT_TRUE(ServiceUntil(rogue, [&] { return rogue.connected == 1; }));

    const int datagrams = 8000 * AttackScale();
    for (int i = 0; i < datagrams; ++i) {
        rogue.SendRaw(peer, FragmentStart(static_cast<uint16_t>(1 + i % 20000)));
        if (i % 400 == 0) {
            player.trips.push_back(player.RoundTrip([&] { rogue.Service(); }));
        }
    }
    for (int i = 0; i < 20; ++i) {
        player.trips.push_back(player.RoundTrip());
    }
    Report(server, player);
    EXPECT_LT(server.ResidentBytes(), kMemoryBound);
    EXPECT_LT(player.P99(), kRoundTripBoundMs);
    EXPECT_NE(server.Log().find("dropped a malformed datagram"), std::string::npos);

    // An honest 7 KiB call still arrives in pieces and is passed on.
    nlohmann::json args = nlohmann::json::array({std::string(7000, 'x')});
    player.client->net->RaiseEvent(2, args, true, netservice::ReceiverGroup::All);
    ASSERT_TRUE(player.Pump(
        [&] { return !player.client->events.empty() && player.client->events.back().code == 2; }));
}

TEST(HostilePeer, OneAddressCannotTakeEverySlot) {
    ServerProcess server({"--max-peers", "48"});
    ASSERT_NE(server.Port(), 0);
    RawHost rogue("127.0.0.3", server.Port(), 64);
    ASSERT_TRUE(rogue.Valid());
    for (int i = 0; i < 64; ++i) {
        rogue.Connect();
    }
    ServiceUntil(
        rogue, [] { return false; }, std::chrono::milliseconds(1500));
    std::printf("measured: %d of 64 connections from one address accepted\n", rogue.connected);
    EXPECT_LE(rogue.connected, 32) << "peers per address";
    EXPECT_GT(rogue.connected, 0);

    Player player(server.Port());
    ASSERT_TRUE(player.Enter([&] { rogue.Service(); }));
    for (int i = 0; i < 10; ++i) {
        player.trips.push_back(player.RoundTrip([&] { rogue.Service(); }));
    }
    EXPECT_LT(player.P99(), kRoundTripBoundMs);
}

TEST(HostilePeer, APeerThatNeverSaysHelloIsDropped) {
    ServerProcess server;
    ASSERT_NE(server.Port(), 0);
    RawHost rogue("127.0.0.4", server.Port(), 2);
    ENetPeer* mute = rogue.Connect();
    ASSERT_TRUE(ServiceUntil(rogue, [&] { return rogue.connected == 1; }));
    // Pings keep the link busy but stand in for no handshake.
    const auto start = Clock::now();
    auto last = start;
    ASSERT_TRUE(ServiceUntil(
        rogue,
        [&] {
            if (Clock::now() - last > std::chrono::milliseconds(500)) {
                last = Clock::now();
                rogue.Send(mute, netservice::MakeMessage(MessageKind::Ping));
            }
            return rogue.disconnected == 1;
        },
        std::chrono::seconds(15)));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GT(seconds, 3.0) << "the deadline is 5 s after connecting";
    EXPECT_EQ(
        rogue.CountKind(MessageKind::Refused, static_cast<int>(netservice::RefuseReason::Timeout)),
        1u);
}

TEST(HostilePeer, PasswordGuessesAreLimitedPerAddressAndRoom) {
    ServerProcess server;
    ASSERT_NE(server.Port(), 0);
    // The room under attack, made by a player from 127.0.0.1.
    Player owner(server.Port());
    owner.client->net->ConnectUsingSettings("1.99");
    ASSERT_TRUE(owner.Pump([&] { return owner.client->net->IsConnected(); }));
    owner.client->net->CreateRoom("Vault", GameRoom(4, "right"));
    ASSERT_TRUE(owner.Pump([&] { return owner.client->net->InRoom(); }));
    Player player(server.Port());
    ASSERT_TRUE(player.Enter());

    constexpr int kConnections = 16;
    RawHost rogue("127.0.0.5", server.Port(), kConnections);
    for (int i = 0; i < kConnections; ++i) {
        rogue.Connect();
    }
    ASSERT_TRUE(ServiceUntil(rogue, [&] { return rogue.connected == kConnections; }));
    for (ENetPeer* p : rogue.Peers()) {
        rogue.Hello(p);
    }
    const auto start = Clock::now();
    const int rounds = 10 * AttackScale();
    for (int round = 0; round < rounds; ++round) {
        for (ENetPeer* p : rogue.Peers()) {
            nlohmann::json join = netservice::MakeMessage(MessageKind::JoinRoom);
            join["name"] = "Vault";
            join["pw"] = "guess" + std::to_string(round);
            rogue.Send(p, join);
        }
        for (int i = 0; i < 5; ++i) {
            player.trips.push_back(player.RoundTrip([&] { rogue.Service(); }));
        }
    }
    const size_t answers = static_cast<size_t>(rounds) * kConnections;
    ServiceUntil(rogue, [&] { return rogue.CountKind(MessageKind::JoinFailed) >= answers; });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const size_t checked =
        rogue.CountKind(MessageKind::JoinFailed, static_cast<int>(JoinError::WrongPassword));
    std::printf("measured: %zu of %zu guesses checked in %.1f s\n", checked, answers, seconds);
    // One address: a burst of 10 and 2 a second, whatever the connection count.
    EXPECT_LE(static_cast<double>(checked), 10 + 2 * seconds + 2) << seconds << " s";
    EXPECT_GE(checked, 5u);
    EXPECT_EQ(rogue.CountKind(MessageKind::JoinFailed), answers)
        << "every try is answered; server log:\n"
        << server.Log().substr(0, 3000);
    Report(server, player);
    EXPECT_LT(player.P99(), kRoundTripBoundMs);
    EXPECT_LT(server.ResidentBytes(), kMemoryBound);

    // The owner's friend from another address gets in once the room's own
    // budget has refilled a little, as a player trying again would.
    Player friendly(server.Port());
    friendly.client->net->ConnectUsingSettings("1.99");
    ASSERT_TRUE(friendly.Pump([&] { return friendly.client->net->IsConnected(); }));
    TestClient& f = *friendly.client;
    for (int attempt = 0; attempt < 10 && !f.net->InRoom(); ++attempt) {
        f.log.clear();
        f.net->JoinRoom("Vault", "right");
        friendly.Pump([&] { return f.net->InRoom() || !f.log.empty(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        f.net->Service();
    }
    EXPECT_TRUE(f.net->InRoom());
}

// The room's history as the kept-call bounds leave it: 256 KiB in 1 KiB calls.
void FillKeptCalls(Player& owner) {
    const nlohmann::json args = nlohmann::json::array({std::string(1000, 'k')});
    for (int i = 0; i < 300; ++i) {
        owner.client->net->Rpc(1, "History", netservice::RpcTarget::AllBuffered, args);
        // Inside the byte rate (64 KiB a second, bursts of 128 KiB).
        const auto until = Clock::now() + std::chrono::milliseconds(i < 100 ? 1 : 17);
        owner.Pump([&] { return Clock::now() >= until; });
    }
}

TEST(HostilePeer, JoinLeaveCyclingAndAPeerThatStopsReadingStayBounded) {
    ServerProcess server;
    ASSERT_NE(server.Port(), 0);
    Player player(server.Port());
    ASSERT_TRUE(player.Enter());
    FillKeptCalls(player);
    ASSERT_TRUE(player.client->net->IsConnected()) << "the owner stayed inside the rates";

    RawHost cycler("127.0.0.6", server.Port(), 1);
    RawHost stalled("127.0.0.7", server.Port(), 1);
    ENetPeer* c = cycler.Connect();
    ENetPeer* s = stalled.Connect();
    ASSERT_TRUE(ServiceUntil(cycler, [&] { return cycler.connected == 1; }));
    ASSERT_TRUE(ServiceUntil(stalled, [&] { return stalled.connected == 1; }));
    cycler.Hello(c);
    stalled.Hello(s);
    nlohmann::json join = netservice::MakeMessage(MessageKind::JoinRoom);
    join["name"] = "Play";
    const nlohmann::json leave = netservice::MakeMessage(MessageKind::LeaveRoom);

    // 50 joins and leaves a second from each; one reads what it is sent,
    // the other never does.
    const int cycles = 100 * AttackScale();
    for (int i = 0; i < cycles; ++i) {
        for (auto [host, peer] : {std::pair{&cycler, c}, std::pair{&stalled, s}}) {
            host->Send(peer, join);
            host->Send(peer, leave);
        }
        stalled.Flush();
        player.trips.push_back(player.RoundTrip([&] { cycler.Service(); }));
        const auto until = Clock::now() + std::chrono::milliseconds(20);
        player.Pump([&] { return Clock::now() >= until; }, [&] { cycler.Service(); });
    }
    Report(server, player);
    EXPECT_LT(server.ResidentBytes(), kMemoryBound);
    EXPECT_LT(player.P99(), kRoundTripBoundMs);
    EXPECT_NE(server.Log().find("bytes queued for it"), std::string::npos)
        << "the peer that stopped reading was dropped";
    // The reading cycler got a few joins and was told to wait for the rest.
    const size_t joined = cycler.CountKind(MessageKind::Joined);
    std::printf("measured: %zu of %d joins let in\n", joined, cycles);
    EXPECT_GE(joined, 5u);
    EXPECT_LT(joined, static_cast<size_t>(cycles) / 2);
    EXPECT_GT(
        cycler.CountKind(MessageKind::JoinFailed, static_cast<int>(JoinError::TooManyAttempts)),
        0u);
    EXPECT_TRUE(player.client->net->InRoom());
}

TEST(HostilePeer, ABigLobbyWithChurnGetsChangesNotWholeLists) {
    ServerProcess server;
    ASSERT_NE(server.Port(), 0);
    Player player(server.Port());
    ASSERT_TRUE(player.Enter());

    // 300 rooms with near-1 KiB lobby properties, 30 makers to an address.
    const nlohmann::json props = {{"Map", std::string(900, 'm')}};
    std::vector<std::unique_ptr<RawHost>> makers;
    for (int a = 0; a < 10; ++a) {
        const std::string ip = "127.0.0." + std::to_string(10 + a);
        makers.push_back(std::make_unique<RawHost>(ip.c_str(), server.Port(), 30));
        for (int i = 0; i < 30; ++i) {
            makers.back()->Connect();
        }
    }
    for (auto& m : makers) {
        ASSERT_TRUE(ServiceUntil(*m, [&] { return m->connected == 30; }));
    }
    int index = 0;
    for (auto& m : makers) {
        for (ENetPeer* p : m->Peers()) {
            m->Hello(p);
            nlohmann::json create = netservice::MakeMessage(MessageKind::CreateRoom);
            create["name"] = "room" + std::to_string(index++);
            create["max"] = 4;
            create["props"] = props;
            create["lobby"] = {"Map"};
            m->Send(p, create);
        }
        m->Service(1);
    }
    // Pings every 2 s, as a game does, so the rooms' makers stay.
    auto lastPing = Clock::now();
    const auto serviceMakers = [&] {
        const bool ping = Clock::now() - lastPing > std::chrono::seconds(2);
        for (auto& m : makers) {
            for (ENetPeer* p : m->Peers()) {
                if (ping) {
                    m->Send(p, netservice::MakeMessage(MessageKind::Ping));
                }
            }
            m->Service();
        }
        if (ping) {
            lastPing = Clock::now();
        }
    };

    // A game in the lobby and a raw member counting what it is sent.
    netservice::ClientSettings settings;
    settings.port = server.Port();
    settings.region = "eu";
    TestClient watcher(std::make_unique<netservice::EnetClientTransport>(), settings);
    watcher.net->ConnectUsingSettings("1.99");
    ASSERT_TRUE(player.Pump([&] { return watcher.net->Service(), watcher.net->IsConnected(); },
                            serviceMakers));
    watcher.net->JoinLobby();
    ASSERT_TRUE(player.Pump([&] { return watcher.net->Service(), watcher.rooms.size() >= 301; },
                            serviceMakers))
        << "listed: " << watcher.rooms.size();
    RawHost member("127.0.0.21", server.Port(), 1);
    ENetPeer* mp = member.Connect();
    ASSERT_TRUE(ServiceUntil(member, [&] { return member.connected == 1; }));
    member.Hello(mp);
    member.Send(mp, netservice::MakeMessage(MessageKind::JoinLobby));
    ASSERT_TRUE(ServiceUntil(member, [&] { return member.CountKind(MessageKind::RoomList) >= 5; }));
    const size_t fullListBytes = member.receivedBytes;

    // One peer makes a room and leaves it, ten times a second each.
    RawHost churner("127.0.0.22", server.Port(), 1);
    ENetPeer* cp = churner.Connect();
    ASSERT_TRUE(ServiceUntil(churner, [&] { return churner.connected == 1; }));
    churner.Hello(cp);
    nlohmann::json create = netservice::MakeMessage(MessageKind::CreateRoom);
    create["name"] = "churn";
    create["max"] = 4;
    create["props"] = props;
    create["lobby"] = {"Map"};
    const int churns = 60 * AttackScale();
    for (int i = 0; i < churns; ++i) {
        // Made in one turn and left in the next, so members see both.
        churner.Send(cp, i % 2 == 0 ? create : netservice::MakeMessage(MessageKind::LeaveRoom));
        churner.Service();
        player.trips.push_back(player.RoundTrip([&] {
            member.Service();
            watcher.net->Service();
            serviceMakers();
        }));
        const auto until = Clock::now() + std::chrono::milliseconds(50);
        if (i % 20 == 0) {
            member.Send(mp, netservice::MakeMessage(MessageKind::Ping));
        }
        ServiceUntil(member, [&] { return Clock::now() >= until; });
    }
    Report(server, player);
    const size_t churnBytes = member.receivedBytes - fullListBytes;
    std::printf("measured: full list %zu bytes, %d churns sent %zu bytes to a lobby member\n",
                fullListBytes, churns, churnBytes);
    EXPECT_GE(churner.CountKind(MessageKind::Joined), static_cast<size_t>(churns) / 2 - 1);
    EXPECT_EQ(member.undecodable, 0u);
    EXPECT_GE(watcher.rooms.size(), 300u) << "the game's list, kept by the changes";
    // Each change is one entry, a few times a second, not the whole list.
    EXPECT_GT(churnBytes, 0u);
    EXPECT_LT(churnBytes, fullListBytes / 4);
    EXPECT_LT(server.ResidentBytes(), kMemoryBound);
    EXPECT_LT(player.P99(), kRoundTripBoundMs);
}

// A raw ENet CONNECT from a socket that never answers the server's verify.
std::vector<uint8_t> HalfOpenConnect(uint32_t connectId) {
    std::vector<uint8_t> d;
    Append16(d, static_cast<uint16_t>(static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID) |
                                      static_cast<int>(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)));
    Append16(d, 0); // sent time
    d.push_back(static_cast<uint8_t>(static_cast<int>(ENET_PROTOCOL_COMMAND_CONNECT) |
                                     static_cast<int>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)));
    d.push_back(0xFF); // channel
    Append16(d, 1);    // reliable sequence number
    Append16(d, 0);    // outgoing peer id
    d.push_back(0xFF); // session ids
    d.push_back(0xFF);
    for (uint32_t v : {1400u, 32768u, 3u, 0u, 0u, 5000u, 2u, 2u, connectId, 0u}) {
        Append32(d, v); // mtu, window, channels, bandwidths, throttle, connect id, data
    }
    return d;
}

TEST(HostilePeer, HalfOpenConnectsFromOneAddressLeaveSlotsFree) {
    ServerProcess server({"--max-peers", "48"});
    ASSERT_NE(server.Port(), 0);
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.8");
    ASSERT_EQ(enet_socket_bind(socket, &bind), 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = server.Port();
    uint32_t connectId = 1;
    const auto flood = [&] {
        for (int i = 0; i < 8; ++i) {
            const std::vector<uint8_t> d = HalfOpenConnect(connectId++);
            ENetBuffer buffer{const_cast<uint8_t*>(d.data()), d.size()};
            enet_socket_send(socket, &to, &buffer, 1);
        }
    };
    for (int i = 0; i < 20; ++i) {
        flood();
    }
    // The flood goes on while a player connects, plays and leaves.
    Player player(server.Port());
    const auto start = Clock::now();
    ASSERT_TRUE(player.Enter(flood));
    // Without a free slot it would wait for half-open peers to expire (5 s).
    const double enterSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(enterSeconds, 3.0);
    for (int i = 0; i < 10; ++i) {
        player.trips.push_back(player.RoundTrip(flood));
    }
    std::printf("measured: %u half-open connects sent, the player in after %.2f s\n", connectId - 1,
                enterSeconds);
    Report(server, player);
    EXPECT_LT(player.P99(), kRoundTripBoundMs);
    enet_socket_destroy(socket);
}

} // namespace
