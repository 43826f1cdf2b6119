#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/DamageInfo.h"
#include "framework/hub/EventHub.h"

namespace framework {

// The first-person player's hub. Activities, messages and values that the
// framework's own components use; the game's hub derives and adds its own.
class PlayerEventHub : public EventHub {
    PARKOUR_COMPONENT(PlayerEventHub, EventHub)

public:
    PlayerEventHub();

    // Activities.
    Activity Run{"Run"};
    Activity Crouch{"Crouch"};
    Activity Jump{"Jump"};
    Activity Dead{"Dead"};
    // Weapon selection; the argument is the weapon index (0: none).
    Activity SetWeapon{"SetWeapon"};

    // Messages.
    Message Stop{"Stop"};                                          // stop all motion
    MessageOf<float> FallImpact{"FallImpact"};                     // landing, with the impact
    MessageOf<float> HeadImpact{"HeadImpact"};                     // sideways camera shake
    MessageOf<const DamageInfo*> HUDDamageFlash{"HUDDamageFlash"}; // null: clear

    // Values.
    Value<engine::Vector3> Velocity{"Velocity"};               // world, units per second
    Value<engine::Vector3> Position{"Position"};               // setting it moves the player
    Value<engine::Vector2> Rotation{"Rotation"};               // look: pitch, yaw (degrees)
    Value<engine::Vector2> InputMoveVector{"InputMoveVector"}; // x sideways, y forward
    Value<engine::Vector3> MotorThrottle{"MotorThrottle"};     // units per physics step
    Value<bool> MotorJumpDone{"MotorJumpDone"};
    Value<float> FallSpeed{"FallSpeed"}; // units per physics step, negative down
    Value<bool> InputAllowGameplay{"InputAllowGameplay"};
    Value<bool> IsFirstPerson{"IsFirstPerson"};
    Value<int> CurrentWeaponIndex{"CurrentWeaponIndex"};

    // Names of the active activities, in declaration order (for state dumps).
    template <typename Out> void ActiveActivityNames(Out& out) const {
        for (const Activity* activity : Activities()) {
            if (activity->Active()) {
                out.push_back(activity->GetName());
            }
        }
    }
};

} // namespace framework
