/*
 * Asks the hub again on each call, so a refused jump start is retried while the button stays down.
 */
#include "game/parkour/buttonTest.h"

#include "engine/input/InputSystem.h"
#include "framework/PlayerEventHub.h"

namespace game {

void buttonTest::InputJump() {
    framework::PlayerEventHub* hub = GetHub();
    if (hub == nullptr) {
        return;
    }
    if (engine::Input::GetButton("JumpJ")) {
        hub->Jump.TryStart();
    } else {
        hub->Jump.TryStop();
    }
}

} // namespace game
