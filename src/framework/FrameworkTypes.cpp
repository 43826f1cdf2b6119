/*
 * Makes the framework's component classes known to the engine's component registry in a single
 * call.
 */
#include "framework/FrameworkTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/BodyAnimatorBase.h"
#include "framework/CharacterMotor.h"
#include "framework/DamageHandler.h"
#include "framework/FirstPersonCamera.h"
#include "framework/FootstepSystem.h"
#include "framework/PlayerEventHub.h"
#include "framework/PlayerInput.h"
#include "framework/Respawner.h"
#include "framework/SimpleHud.h"
#include "framework/TouchControls.h"
#include "framework/WeaponHandler.h"

namespace framework {

void RegisterFrameworkTypes() {
    // The class is passed as a template argument, so a new component needs both its header among
    // the includes above and its own line here. The four touch components are registered one by
    // one, as registering one does not cover the others.
    engine::RegisterComponent<PlayerEventHub>();
    engine::RegisterComponent<CharacterMotor>();
    engine::RegisterComponent<FirstPersonCamera>();
    engine::RegisterComponent<PlayerInput>();
    engine::RegisterComponent<TouchInterface>();
    engine::RegisterComponent<TouchJoystick>();
    engine::RegisterComponent<TouchLookPad>();
    engine::RegisterComponent<TouchButton>();
    engine::RegisterComponent<DamageHandler>();
    engine::RegisterComponent<Respawner>();
    engine::RegisterComponent<FootstepSystem>();
    engine::RegisterComponent<BodyAnimatorBase>();
    engine::RegisterComponent<WeaponHandler>();
    engine::RegisterComponent<SimpleHud>();
}

} // namespace framework
