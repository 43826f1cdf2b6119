// parkour-server: the realtime room service of the online mode.
#include "engine/core/Log.h"
#include "server/EnetServer.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <sstream>

namespace {

std::atomic<bool> g_Stop{false};

void OnSignal(int) {
    g_Stop = true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"parkour-server: lobby and rooms of the online mode, over UDP"};
    server::ListenOptions options;
    std::string regions;
    app.add_option("--listen", options.address, "address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "UDP port (0: any free port)")->capture_default_str();
    app.add_option("--regions", regions,
                   "comma-separated region identifiers (default: ru,eu,sa,us,usw,kr,cae,asia)");
    app.add_option("--max-peers", options.maxPeers, "most clients at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 4095));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (!regions.empty()) {
        options.config.regions.clear();
        std::stringstream list(regions);
        std::string region;
        while (std::getline(list, region, ',')) {
            if (!region.empty()) {
                options.config.regions.push_back(region);
            }
        }
        if (options.config.regions.empty()) {
            engine::Debug::Log("server: --regions names no region");
            return 2;
        }
    }

    std::unique_ptr<server::EnetServer> server = server::EnetServer::Create(options);
    if (!server) {
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    engine::Debug::LogFormat("parkour-server listening on {}:{}", server->Host(), server->Port());
    server->Run(g_Stop);
    const server::ServerStats& stats = server->Rooms().Stats();
    engine::Debug::LogFormat("parkour-server stopped: {} received, {} malformed, {} refused, {} "
                             "rate-limited, {} kicked",
                             stats.received, stats.malformed, stats.refused, stats.rateLimited,
                             stats.kicked);
    return 0;
}
