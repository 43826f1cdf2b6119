// libFuzzer target: the room logic driven by a sequence of peers. The input
// is a script of steps (connect, a message, a canned message, time passing,
// disconnect); whatever the script, the server must not crash, must send
// only what a client decodes, must close only peers it knew, and must keep
// its peer count and kept state within its bounds.
#include "engine/core/Log.h"
#include "netservice/Message.h"
#include "server/LobbyDirectory.h"
#include "server/RoomServer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using netservice::Channel;
using nlohmann::json;
using server::PeerId;

class CheckingOutput final : public server::ServerOutput {
public:
    void Send(std::span<const PeerId> peers, Channel, std::span<const uint8_t> bytes) override {
        if (!netservice::DecodeMessage(bytes, netservice::Sender::Server)) {
            std::abort(); // the server said something no client would read
        }
        for (PeerId p : peers) {
            if (!open.contains(p)) {
                std::abort(); // sent to a peer that never connected or has gone
            }
        }
    }
    void Close(PeerId peer) override {
        if (!open.erase(peer)) {
            std::abort();
        }
    }
    std::set<PeerId> open;
};

// Messages a fuzzer would take long to find byte by byte, so the script can
// reach rooms, passwords and kept calls quickly.
const json& Canned(uint8_t index) {
    static const std::vector<json> messages = [] {
        const int pv = netservice::kProtocolVersion;
        std::vector<json> m = {
            {{"k", 1}, {"pv", pv}, {"ver", "1"}, {"reg", "eu"}, {"nick", "a"}},
            {{"k", 5}},
            {{"k", 6}, {"name", "R"}, {"max", 3}},
            {{"k", 6}, {"name", "P"}, {"max", 2}, {"props", {{"Password", "pw"}}}},
            {{"k", 7}, {"name", "R"}},
            {{"k", 7}, {"name", "P"}, {"pw", "pw"}},
            {{"k", 7}, {"name", "P"}, {"pw", "no"}},
            {{"k", 8}},
            {{"k", 9}, {"open", false}},
            {{"k", 10}, {"scene", "level1"}},
            {{"k", 11}, {"view", 1}, {"m", "M"}, {"t", 2}, {"args", {std::string(900, 'x')}}},
            {{"k", 12}, {"code", 1}, {"r", 2}},
            {{"k", 13}, {"view", 1001}, {"tmpl", "P"}, {"pos", {0, 0, 0}}, {"rot", {0, 0, 0, 1}}},
            {{"k", 13}, {"view", 2001}, {"tmpl", "P"}, {"pos", {0, 0, 0}}, {"rot", {0, 0, 0, 1}}},
            {{"k", 14}, {"view", 1001}, {"d", {1.0, 2.0}}},
            {{"k", 4}, {"props", {{"p", std::string(600, 'p')}}}},
            {{"k", 4}, {"props", {{"q", std::string(600, 'q')}}}},
            {{"k", 3}, {"nick", "b"}},
        };
        return m;
    }();
    return messages[index % messages.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Debug::SetStderrEnabled(false), true); // refusals log
    (void)quiet;
    CheckingOutput output;
    server::InMemoryLobbyDirectory directory;
    server::ServerConfig config;
    config.maxBufferedCallsPerRoom = 8; // small, so the bounds are reached
    config.maxBufferedBytesPerRoom = 4096;
    config.maxRoomsPerLobby = 4;
    server::RoomServer rooms(config, output, directory);
    double now = 0;
    std::vector<uint8_t> bytes;
    size_t at = 0;
    const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const uint8_t op = next();
        const PeerId peer = 1 + next() % 8;
        switch (op % 6) {
        case 0: // connect, from one of a few addresses
            if (!output.open.contains(peer)) {
                output.open.insert(peer);
                rooms.OnConnected(peer, now, next() % 3);
            }
            break;
        case 1:
            if (output.open.erase(peer)) {
                rooms.OnDisconnected(peer);
            }
            break;
        case 2: { // raw bytes
            const auto channel = static_cast<Channel>(next() % 3);
            const size_t high = next();
            const size_t wanted = high * 8 + next();
            const size_t n = std::min(wanted, size - at);
            if (output.open.contains(peer)) {
                rooms.OnReceived(peer, channel, std::span<const uint8_t>(data + at, n), now);
            }
            at += n;
            break;
        }
        case 3: // a canned message
            if (output.open.contains(peer)) {
                netservice::EncodeMessage(Canned(next()), bytes);
                rooms.OnReceived(peer, Channel::Reliable, bytes, now);
            }
            break;
        default: // time passes
            now += next() * 0.05;
            rooms.Tick(now);
            break;
        }
        if (rooms.PeerCount() > output.open.size()) {
            std::abort(); // the room logic remembers a peer it was told is gone
        }
    }
    rooms.Tick(now + 1);
    return 0;
}
