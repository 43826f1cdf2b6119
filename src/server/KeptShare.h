#pragma once

#include <cstddef>

namespace server {

// What a room keeps for late joiners (calls or objects), counted and weighed.
struct KeptUsage {
    size_t count = 0;
    size_t bytes = 0;
};

enum class KeepVerdict { Keep, RoomFull, ShareFull };

// Whether a room may keep one more item of addBytes from a sender. A quarter
// of the room's bound is the master's alone, so a member cannot crowd out the
// scene's own calls; the rest is split between the other seats of the room.
KeepVerdict CheckKeep(KeptUsage limits, KeptUsage room, KeptUsage master, KeptUsage sender,
                      bool senderIsMaster, int capacity, size_t addBytes);

} // namespace server
