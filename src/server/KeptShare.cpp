/*
 * Decides by arithmetic alone whether one more item fits; the caller does the counting, and
 * master's usage must be part of room's.
 */
#include "server/KeptShare.h"

#include <algorithm>

namespace server {

KeepVerdict CheckKeep(KeptUsage limits, KeptUsage room, KeptUsage master, KeptUsage sender,
                      bool senderIsMaster, int capacity, size_t addBytes) {
    if (room.count + 1 > limits.count || room.bytes + addBytes > limits.bytes) {
        return KeepVerdict::RoomFull;
    }
    if (senderIsMaster) {
        return KeepVerdict::Keep;
    }
    const KeptUsage open{limits.count - limits.count / 4, limits.bytes - limits.bytes / 4};
    const KeptUsage members{room.count - master.count, room.bytes - master.bytes};
    if (members.count + 1 > open.count || members.bytes + addBytes > open.bytes) {
        return KeepVerdict::RoomFull;
    }
    // With a count limit of 100, members share 75; a capacity of 4 leaves 3 seats of 25 items
    // each. The floor of 1 avoids dividing by zero.
    const size_t seats = static_cast<size_t>(std::max(1, capacity - 1));
    if (sender.count + 1 > std::max<size_t>(1, open.count / seats) ||
        sender.bytes + addBytes > std::max<size_t>(1, open.bytes / seats)) {
        return KeepVerdict::ShareFull;
    }
    return KeepVerdict::Keep;
}

} // namespace server
