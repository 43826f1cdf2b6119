/*
 * Repeats start and stop requests on the hub each time the input methods are called, so a move
 * refused once is tried again while its button stays down.
 */
#include "game/parkour/ac_FPParkourMobile.h"

#include "engine/input/InputSystem.h"
#include "engine/time/Time.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

bool ac_FPParkourMobile::CanStart_GroundSlide() {
    // With m_CanGroundslideAgain at 12.5, a slide asked for at 12.4 is refused and one at 12.5
    // goes on to the ground check.
    if (engine::Time::GetTime() < m_CanGroundslideAgain) {
        return false;
    }
    if (!Grounded()) {
        return false;
    }
    const ac_FPParkourEventHandler* hub = GetHub();
    return hub != nullptr && hub->Run.Active();
}

void ac_FPParkourMobile::InputJump() {
    ac_FPParkourEventHandler* hub = GetHub();
    if (hub == nullptr) {
        return;
    }
    if (engine::Input::GetButtonAny("Jump")) {
        hub->LedgeGrab.TryStart();
        hub->WallJump.TryStart();
        hub->DoubleJump.TryStart();
    } else {
        // No stop is asked for the ledge grab, so letting go of the button here leaves a grab
        // running.
        hub->WallJump.TryStop();
        hub->DoubleJump.TryStop();
    }
}

void ac_FPParkourMobile::InputDash() {
    ac_FPParkourEventHandler* hub = GetHub();
    if (hub == nullptr) {
        return;
    }
    if (engine::Input::GetButtonAny("Fun")) {
        hub->Dash.TryStart();
    } else {
        hub->Dash.TryStop();
    }
}

void ac_FPParkourMobile::InputGroundSlide() {
    ac_FPParkourEventHandler* hub = GetHub();
    if (hub == nullptr) {
        return;
    }
    if (engine::Input::GetButtonAny("Crouch")) {
        hub->GroundSlide.TryStart();
        hub->WallHang.TryStop();
        hub->Dash.TryStart();
    } else {
        hub->GroundSlide.SetActive(false);
        hub->Dash.TryStop();
    }
}

} // namespace game
