/*
 * Holds one process-wide callback that the setter replaces and each lookup calls afresh, so no
 * address is cached here and a later lookup may give another.
 */
#include "netservice/RoomServiceResolver.h"

#include "engine/core/Log.h"

namespace netservice {
namespace {

RoomServiceResolver& Slot() {
    static RoomServiceResolver resolver;
    return resolver;
}

} // namespace

void SetRoomServiceResolver(RoomServiceResolver resolver) {
    Slot() = std::move(resolver);
}

std::optional<ServerAddress> ResolveRoomService() {
    if (!Slot()) {
        engine::Debug::Log("net: no room service is set up in this run");
        return std::nullopt;
    }
    return Slot()();
}

} // namespace netservice
