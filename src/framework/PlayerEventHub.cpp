#include "framework/PlayerEventHub.h"

namespace framework {

PlayerEventHub::PlayerEventHub() {
    AddActivity(Run);
    AddActivity(Crouch);
    AddActivity(Jump);
    AddActivity(Dead);
    AddActivity(SetWeapon);
    // Running and crouching change the motor and camera through their states.
    BindStateToActivity(Run);
    BindStateToActivity(Crouch);
}

} // namespace framework
