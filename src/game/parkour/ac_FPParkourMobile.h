#pragma once

#include "game/parkour/ac_FPParkour.h"

namespace game {

// The parkour controller for touch play. A touch button stays held while it
// is touched, so every input here follows the button's any-state (held,
// pressed or released this frame) and starts or stops its move every frame.
// The slide needs Run active instead of build-up and a full forward axis.
class ac_FPParkourMobile : public ac_FPParkour {
    PARKOUR_COMPONENT(ac_FPParkourMobile, ac_FPParkour)

protected:
    bool CanStart_GroundSlide() override;
    void InputJump() override;
    void InputDash() override;
    void InputGroundSlide() override;
};

} // namespace game
