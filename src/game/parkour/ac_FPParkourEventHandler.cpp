#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

ac_FPParkourEventHandler::ac_FPParkourEventHandler() {
    // The base has listed its own activities by now; ours follow, each bound
    // to the state of its name so the player's presets follow the moves.
    framework::Activity* parkour[] = {&WallJump,    &WallRun, &WallHang,  &LedgeGrab,
                                      &GroundSlide, &Dash,    &DoubleJump};
    for (framework::Activity* activity : parkour) {
        AddActivity(*activity);
        BindStateToActivity(*activity);
    }
}

} // namespace game
