#pragma once

#include "server/AddressLimits.h"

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
    // Bytes a room keeps for late joiners, in kept calls and in objects; a
    // joiner's replay is at most these two plus its Joined message.
    size_t maxBufferedBytesPerRoom = 256 * 1024;
    size_t maxObjectBytesPerRoom = 256 * 1024;
    // Bytes queued for one peer and not yet acknowledged; past it the peer
    // is disconnected (parkour-server). Holds several full replays.
    size_t maxQueuedBytesPerPeer = 2 * 1024 * 1024;

    // Per peer: messages and bytes per second, with bursts of twice that.
    double messagesPerSecond = 200;
    double bytesPerSecond = 64 * 1024;
    // Seconds in a row with dropped messages before the peer is disconnected.
    int excessSecondsToKick = 3;
    // Password tries per peer and second (bursts of five).
    double passwordTriesPerSecond = 1;
    // Password tries at one room per second from everyone (bursts of ten).
    double roomPasswordTriesPerSecond = 2;
    // Tries and joins per IP address, over all of its connections.
    AddressLimits::Rates perAddress;
    // Threads that hash passwords; 0 hashes inside Tick (tests, fuzzing).
    size_t passwordThreads = 0;
    // Checks queued or running at once; past it a create or join is refused.
    size_t maxWaitingPasswordChecks = 64;

    // A peer that has not said Hello this long after connecting is dropped.
    double handshakeSeconds = 5;

    // Room-list changes reach a lobby's members at most this often.
    double roomListSeconds = 0.25;

    // A peer silent this long is disconnected; also the handshake deadline.
    double idleTimeoutSeconds = 10;
};

} // namespace server
