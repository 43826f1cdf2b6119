#pragma once

#include <cstdint>

namespace server {

struct ServerStats {
    uint64_t received = 0;
    uint64_t malformed = 0;   // undecodable or out of bounds
    uint64_t refused = 0;     // well-formed but not allowed (owner, master, state)
    uint64_t rateLimited = 0; // dropped by a token bucket
    uint64_t relayed = 0;     // messages sent on to other peers, per receiver
    uint64_t kicked = 0;
    uint64_t passwordChecks = 0; // hashes made or checked
};

} // namespace server
