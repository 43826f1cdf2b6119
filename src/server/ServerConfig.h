#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace server {

// The regions a server serves when none are configured.
std::vector<std::string> DefaultRegions();

struct ServerConfig {
    std::vector<std::string> regions = DefaultRegions();
    // This process's number in the lobby directory.
    int processId = 1;

    size_t maxRoomsPerLobby = 1000;
    // Rooms created with a maximum of 0, or above this, hold this many.
    int roomPlayerCap = 32;
    size_t maxInstantiationsPerActor = 64;
    size_t maxBufferedCallsPerRoom = 1024;

    // Per peer: messages and bytes per second, with bursts of twice that.
    double messagesPerSecond = 200;
    double bytesPerSecond = 64 * 1024;
    // Seconds in a row with dropped messages before the peer is disconnected.
    int excessSecondsToKick = 3;
    // Password tries per peer and second (bursts of five).
    double passwordTriesPerSecond = 1;

    // A peer silent this long is disconnected; also the handshake deadline.
    double idleTimeoutSeconds = 10;
};

} // namespace server
