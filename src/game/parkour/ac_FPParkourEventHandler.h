#pragma once

#include "framework/PlayerEventHub.h"

#include <string>

namespace game {

// The parkour player's hub: the framework's player hub plus the parkour
// activities, the ledge-climb message and the wall texture the player runs on.
// Each parkour activity enables the state of its own name while active.
class ac_FPParkourEventHandler : public framework::PlayerEventHub {
    PARKOUR_COMPONENT(ac_FPParkourEventHandler, framework::PlayerEventHub)

public:
    ac_FPParkourEventHandler();

    framework::Activity WallJump{"WallJump"};
    framework::Activity WallRun{"WallRun"};
    framework::Activity WallHang{"WallHang"};
    framework::Activity LedgeGrab{"LedgeGrab"};
    framework::Activity GroundSlide{"GroundSlide"};
    framework::Activity Dash{"Dash"};
    framework::Activity DoubleJump{"DoubleJump"};

    // Sent when the climb movement over a ledge begins.
    framework::Message ClimbingLedge{"ClimbingLedge"};
    // Main texture name of the wall being run on; empty for none. Read only.
    framework::Value<std::string> WallTexture{"WallTexture"};
};

} // namespace game
