/*
 * Hands the four parkour component types to the engine's component registry in a single call, the
 * event handler first, then ac_FPParkour and the two remaining components.
 */
#include "game/parkour/ParkourTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"
#include "game/parkour/ac_FPParkourMobile.h"
#include "game/parkour/buttonTest.h"

namespace game {

void RegisterParkourTypes() {
    engine::RegisterComponent<ac_FPParkourEventHandler>();
    engine::RegisterComponent<ac_FPParkour>();
    engine::RegisterComponent<ac_FPParkourMobile>();
    engine::RegisterComponent<buttonTest>();
}

} // namespace game
