// Relay cost of parkour-server against a raw ENet relay under the same load:
// rooms of five players each streaming at 10 Hz, one player per room sending
// round-trip probes at 10 Hz. Prints relayed messages per server CPU-second,
// round-trip p99 and the rooms one core would hold. Run by hand.
//
// Both runs send the same way: every 100 ms all players send in one pass of
// the client loop. The server's cost per message depends on how many arrive
// together (ENet packs what it relays to one peer into one datagram), so the
// two sides must not differ in that.
#include "netservice/EnetClientTransport.h"
#include "netservice/EnetInit.h"
#include "netservice/NetworkClient.h"
#include "server/EnetServer.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <fmt/format.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayers = 5;
constexpr double kSeconds = 3.0;
// Both runs carry the load this many 100 ms rounds before they measure. Our
// run starts from a stall (the pause that lines the streams up, with the
// joins still unacknowledged), the raw one does not; a measured first round
// after it would weigh that stall, not the relay, and it alone is more than
// 1% of the probes.
constexpr int kWarmupRounds = 5;
constexpr double kNever = 1e300;

double Seconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t id;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &ts) != 0) {
        return 0;
    }
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double P99(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(static_cast<double>(v.size() - 1) * 0.99)];
}

struct Result {
    double relayedPerCpuSecond = 0;
    double p99Ms = 0;
    double passP99Ms = 0; // one pass of the client loop over every player
};

// --- the floor: a raw ENet relay that forwards to the other four of a room ---
Result RunRaw(int rooms) {
    netservice::EnsureEnetInitialized();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* host = enet_host_create(&address, 1024, 3, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> relayed{0};
    std::thread serverThread([&] {
        std::vector<ENetPeer*> peers;
        ENetEvent e{};
        while (!stop) {
            int got = enet_host_service(host, &e, 2);
            while (got > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) {
                    e.peer->data = reinterpret_cast<void*>(peers.size());
                    peers.push_back(e.peer);
                } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    const size_t me = reinterpret_cast<size_t>(e.peer->data);
                    if (e.packet->data[0] == 'P') { // probe: back to the sender
                        enet_peer_send(e.peer, 0, e.packet);
                    } else {
                        const size_t first = me / kPlayers * kPlayers;
                        for (size_t i = first; i < first + kPlayers && i < peers.size(); ++i) {
                            if (i != me) {
                                enet_peer_send(peers[i], e.channelID, e.packet);
                                ++relayed;
                            }
                        }
                        if (e.packet->referenceCount == 0) {
                            enet_packet_destroy(e.packet);
                        }
                    }
                }
                got = enet_host_check_events(host, &e);
            }
            enet_host_flush(host);
        }
    });
    std::vector<ENetHost*> clients;
    std::vector<ENetPeer*> links;
    for (int i = 0; i < rooms * kPlayers; ++i) {
        clients.push_back(enet_host_create(nullptr, 1, 3, 0, 0));
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = bound.port;
        links.push_back(enet_host_connect(clients.back(), &to, 3, 0));
        ENetEvent e{};
        enet_host_service(clients.back(), &e, 1000); // connect in order: rooms by index
    }
    std::vector<double> rtts;
    std::vector<double> passes;
    passes.reserve(100000);
    const uint8_t stream[40] = {'S'};
    double cpu0 = 0;
    uint64_t relayed0 = 0;
    double measureFrom = kNever;
    int round = 0;
    double next = Seconds();
    while (Seconds() - measureFrom < kSeconds) {
        const double now = Seconds();
        if (now >= next) {
            next += 0.1;
            if (round++ == kWarmupRounds) {
                measureFrom = now;
                cpu0 = ThreadCpuSeconds(serverThread.native_handle());
                relayed0 = relayed;
            }
            for (size_t i = 0; i < clients.size(); ++i) {
                enet_peer_send(links[i], 1, enet_packet_create(stream, sizeof stream, 0));
                if (i % kPlayers == 0) {
                    uint8_t probe[16] = {'P'};
                    std::memcpy(probe + 8, &now, sizeof now);
                    enet_peer_send(
                        links[i], 0,
                        enet_packet_create(probe, sizeof probe, ENET_PACKET_FLAG_RELIABLE));
                }
            }
        }
        const double passStart = Seconds();
        for (ENetHost* c : clients) {
            ENetEvent e{};
            while (enet_host_service(c, &e, 0) > 0) {
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (e.packet->data[0] == 'P') {
                        double sent = 0;
                        std::memcpy(&sent, e.packet->data + 8, sizeof sent);
                        if (sent >= measureFrom) {
                            rtts.push_back(Seconds() - sent);
                        }
                    }
                    enet_packet_destroy(e.packet);
                }
            }
        }
        if (passStart >= measureFrom) {
            passes.push_back(Seconds() - passStart);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double cpu = ThreadCpuSeconds(serverThread.native_handle()) - cpu0;
    const uint64_t count = relayed - relayed0;
    stop = true;
    serverThread.join();
    for (ENetHost* c : clients) {
        enet_host_destroy(c);
    }
    enet_host_destroy(host);
    return {cpu > 0 ? static_cast<double>(count) / cpu : 0, P99(rtts) * 1000, P99(passes) * 1000};
}

// --- parkour-server with real clients ---
struct Streamer : netservice::ViewObserver {
    void OnSerialize(netservice::NetStream& s) override {
        if (s.IsWriting()) {
            s.Write(netservice::Vec3{1, 2, 3});
            s.Write(netservice::Quat{0, 0, 0, 1});
        }
    }
};

Result RunRooms(int rooms) {
    server::ListenOptions options;
    options.port = 0;
    auto srv = server::EnetServer::Create(options);
    srv->StartThread();
    std::vector<std::unique_ptr<netservice::NetworkClient>> clients;
    std::vector<Streamer> streamers(static_cast<size_t>(rooms * kPlayers));
    std::vector<double> rtts;
    std::vector<double> probeSent(static_cast<size_t>(rooms), 0);
    double measureFrom = kNever;
    // One clock reading per pass, so players whose streams fall due together
    // send in the same pass, as the raw clients do.
    auto serviceAll = [&] {
        const double now = Seconds();
        for (auto& c : clients) {
            c->Service(now);
        }
    };
    auto waitFor = [&](auto done) {
        const double end = Seconds() + 20;
        while (!done() && Seconds() < end) {
            serviceAll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    for (int i = 0; i < rooms * kPlayers; ++i) {
        netservice::ClientSettings settings;
        settings.port = srv->Port();
        clients.push_back(std::make_unique<netservice::NetworkClient>(
            std::make_unique<netservice::EnetClientTransport>(), settings));
        clients.back()->ConnectUsingSettings("bench");
    }
    waitFor([&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](auto& c) { return c->IsConnected(); });
    });
    netservice::RoomOptions room;
    room.maxPlayers = kPlayers;
    for (int r = 0; r < rooms; ++r) {
        clients[static_cast<size_t>(r * kPlayers)]->CreateRoom(fmt::format("room {}", r), room);
    }
    waitFor([&] {
        for (int r = 0; r < rooms; ++r) {
            if (!clients[static_cast<size_t>(r * kPlayers)]->InRoom()) {
                return false;
            }
        }
        return true;
    });
    for (int i = 0; i < rooms * kPlayers; ++i) {
        if (i % kPlayers != 0) {
            clients[static_cast<size_t>(i)]->JoinRoom(fmt::format("room {}", i / kPlayers));
        }
    }
    waitFor([&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->InRoom(); });
    });
    for (size_t i = 0; i < clients.size(); ++i) {
        auto info = clients[i]->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, 0);
        clients[i]->RegisterView(info->viewId, &streamers[i]);
        if (i % kPlayers == 0) {
            const size_t r = i / kPlayers;
            clients[i]->AddEventHandler([&, r](const netservice::RoomEvent& e) {
                if (e.code == 1 && probeSent[r] > 0) {
                    if (probeSent[r] >= measureFrom) {
                        rtts.push_back(Seconds() - probeSent[r]);
                    }
                    probeSent[r] = 0;
                }
            });
        }
    }
    // A pause longer than two stream intervals puts every player's next
    // stream in the first pass that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> passes;
    passes.reserve(100000);
    double cpu0 = 0;
    uint64_t relayedAtStart = 0;
    int round = 0;
    double next = Seconds();
    while (Seconds() - measureFrom < kSeconds) {
        const double now = Seconds();
        if (now >= next) {
            next += 0.1;
            if (round++ == kWarmupRounds) {
                measureFrom = now;
                cpu0 = ThreadCpuSeconds(srv->ThreadHandle());
                relayedAtStart = srv->Rooms().Stats().relayed; // racy read, close enough
            }
            for (int r = 0; r < rooms; ++r) {
                if (probeSent[static_cast<size_t>(r)] == 0) {
                    probeSent[static_cast<size_t>(r)] = now;
                    clients[static_cast<size_t>(r * kPlayers)]->RaiseEvent(
                        1, nlohmann::json(), true, netservice::ReceiverGroup::MasterClient);
                }
            }
        }
        const double passStart = Seconds();
        serviceAll();
        if (passStart >= measureFrom) {
            passes.push_back(Seconds() - passStart);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double cpu = ThreadCpuSeconds(srv->ThreadHandle()) - cpu0;
    srv->StopThread();
    const uint64_t relayed = srv->Rooms().Stats().relayed - relayedAtStart;
    return {cpu > 0 ? static_cast<double>(relayed) / cpu : 0, P99(rtts) * 1000, P99(passes) * 1000};
}

void BM_RelayAgainstRawFloor(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const Result raw = RunRaw(rooms);
        const Result ours = RunRooms(rooms);
        state.counters["raw_msgs_per_cpu_s"] = raw.relayedPerCpuSecond;
        state.counters["server_msgs_per_cpu_s"] = ours.relayedPerCpuSecond;
        state.counters["ratio"] =
            raw.relayedPerCpuSecond > 0 ? ours.relayedPerCpuSecond / raw.relayedPerCpuSecond : 0;
        state.counters["raw_p99_ms"] = raw.p99Ms;
        state.counters["server_p99_ms"] = ours.p99Ms;
        state.counters["raw_pass_p99_ms"] = raw.passP99Ms;
        state.counters["server_pass_p99_ms"] = ours.passP99Ms;
        // A room relays 5 players x 4 receivers x 10 Hz = 200 messages a second.
        state.counters["rooms_per_core"] = ours.relayedPerCpuSecond / 200.0;
    }
}
BENCHMARK(BM_RelayAgainstRawFloor)->Arg(10)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
