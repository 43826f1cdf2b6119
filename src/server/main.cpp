// parkour-server: the realtime room service of the online mode.
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "server/EnetServer.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <sstream>

namespace {

namespace Cmd = engine::CommandLine;

// Carries the stop request from the signal handler to Run; atomic because the handler can
// interrupt the program at any point.
std::atomic<bool> g_Stop{false};

// Only stores the flag, since logging or allocating is not allowed inside a signal handler.
void OnSignal(int) {
    g_Stop = true;
}

// Empty pieces are skipped, so "eu,,us," gives eu and us, and "," gives an empty list. Spaces stay
// part of a name.
std::vector<std::string> SplitRegions(const std::string& text) {
    std::vector<std::string> regions;
    std::stringstream list(text);
    std::string region;
    while (std::getline(list, region, ',')) {
        if (!region.empty()) {
            regions.push_back(region);
        }
    }
    return regions;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"parkour-server: lobby and rooms of the online mode, over UDP"};
    server::ListenOptions options;
    std::string regions;
    app.add_option("--listen", options.address, "address to listen on")
        ->capture_default_str()
        ->check([](const std::string& text) { return Cmd::CheckHost(text); });
    app.add_option("--port", options.port, "UDP port (0: any free port)")
        ->capture_default_str()
        ->check([](const std::string& text) { return Cmd::CheckWholeNumber(text, 0, 65535, ""); });
    app.add_option("--regions", regions,
                   "comma-separated region identifiers (default: ru,eu,sa,us,usw,kr,cae,asia)")
        ->check([](const std::string& text) {
            // CLI11 takes an empty string as success and any other as the error text, so a value
            // like "," is rejected during parsing.
            return SplitRegions(text).empty() ? "\"" + text + "\" names no region" : "";
        });
    app.add_option("--max-peers", options.maxPeers, "most clients at once")
        ->capture_default_str()
        ->check(
            [](const std::string& text) { return Cmd::CheckWholeNumber(text, 1, 4095, "peers"); });
    if (std::optional<int> code = Cmd::Parse(app, argc, argv)) {
        return *code;
    }
    // Without --regions the string stays empty and the config keeps the list it already had.
    if (!regions.empty()) {
        options.config.regions = SplitRegions(regions);
    }

    std::unique_ptr<server::EnetServer> server = server::EnetServer::Create(options);
    if (!server) {
        return Cmd::kExitError; // the reason is logged
    }
    // Installed only once the server exists, so until then a signal gets whatever handling was
    // there before.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    engine::Debug::LogFormat("parkour-server listening on {}:{}", server->Host(), server->Port());
    server->Run(g_Stop);
    // Read after Run returns, so the log shows the totals of the whole run.
    const server::ServerStats& stats = server->Rooms().Stats();
    engine::Debug::LogFormat("parkour-server stopped: {} received, {} malformed, {} refused, {} "
                             "rate-limited, {} kicked",
                             stats.received, stats.malformed, stats.refused, stats.rateLimited,
                             stats.kicked);
    return 0;
}
