#pragma once

#include "framework/PlayerInput.h"

namespace game {

// The player's input with the jump on the "JumpJ" button: held tries to
// start the base Jump, otherwise a stop is requested.
class buttonTest : public framework::PlayerInput {
    PARKOUR_COMPONENT(buttonTest, framework::PlayerInput)

protected:
    void InputJump() override;
};

} // namespace game
