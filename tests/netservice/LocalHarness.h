/*
 * Runs a local room server and its test clients on one simulated clock, so tests need no real
 * waiting. Clients are added, connected and serviced at the current server time through Pump,
 * while Advance moves the clock in small steps and pumps after each one. References to clients
 * stay valid as more are added, because the vector holds pointers.
 */
#pragma once

#include "netservice/ClientHarness.h"
#include "server/LocalTransport.h"

namespace nettest {

// A room server and clients in one process; Pump() lets all traffic settle.
class LocalWorld {
public:
    explicit LocalWorld(server::ServerConfig config = {}) : server(std::move(config)) {}

    TestClient& AddClient(const std::string& nick) {
        auto transport = server.MakeClient();
        transports.push_back(transport.get());
        clients.push_back(std::make_unique<TestClient>(std::move(transport)));
        clients.back()->net->SetNickName(nick);
        return *clients.back();
    }

    void Pump(int rounds = 4) {
        for (int r = 0; r < rounds; ++r) {
            for (auto& c : clients) {
                c->net->Service(server.Now());
            }
        }
    }

    void Advance(double seconds, double step = 0.05) {
        const double end = server.Now() + seconds;
        // The tolerance keeps rounding error from adding a tiny extra step, and min makes the last
        // step land on end.
        while (server.Now() + 1e-9 < end) {
            server.SetTime(std::min(end, server.Now() + step));
            Pump(1);
        }
        Pump();
    }

    // Connected and in the lobby of version "1.99", region "eu".
    TestClient& AddInLobby(const std::string& nick, const std::string& version = "1.99") {
        TestClient& c = AddClient(nick);
        c.net->ConnectToRegion("eu", version);
        Pump();
        c.net->JoinLobby();
        Pump();
        return c;
    }

    // Declared before clients so that it is destroyed after them and the transports they own.
    server::LocalServer server;
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<server::LocalClientTransport*> transports;
};

} // namespace nettest
