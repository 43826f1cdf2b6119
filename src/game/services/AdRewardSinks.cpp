/*
 * Holds the one shared callback table; setting replaces it whole, so copy it before changing an
 * entry.
 */
#include "game/services/AdRewardSinks.h"

namespace game {

namespace {
AdRewardSinks g_Sinks;
}

void SetAdRewardSinks(const AdRewardSinks& sinks) {
    g_Sinks = sinks;
}

const AdRewardSinks& GetAdRewardSinks() {
    return g_Sinks;
}

} // namespace game
