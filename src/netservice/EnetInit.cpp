/*
 * Runs ENet's global set-up once and hands each caller the stored result.
 */
#include "netservice/EnetInit.h"

#include "engine/core/Log.h"

#include <enet/enet.h>

#include <cstdlib>

namespace netservice {

bool EnsureEnetInitialized() {
    // A failure is stored too, so later calls never retry.
    static const bool ok = [] {
        if (enet_initialize() != 0) {
            engine::Debug::Log("net: ENet failed to initialise");
            return false;
        }
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

} // namespace netservice
