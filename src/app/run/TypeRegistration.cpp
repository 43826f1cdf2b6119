/*
 * Runs the registration functions of the engine, framework, game, platform and demo modules from a
 * single place, so that one call covers them all.
 */
#include "app/run/TypeRegistration.h"

#include "app/run/DemoComponents.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiTypes.h"
#include "framework/FrameworkTypes.h"
#include "game/level/LevelTypes.h"
#include "game/menu/MenuTypes.h"
#include "game/multiplayer/MultiplayerTypes.h"
#include "game/parkour/ParkourTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/services/AdManager.h"
#include "platform/PlatformTypes.h"

namespace app {

// The calls go from the engine modules up to the game's and end with the demo types. Nothing here
// discovers modules by itself: one with a registration function of its own needs its call added to
// this list.
void RegisterAllTypes() {
    engine::RegisterSceneTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::ui::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    framework::RegisterFrameworkTypes();
    game::RegisterParkourTypes();
    game::RegisterLevelTypes();
    game::RegisterMenuTypes();
    game::RegisterMultiplayerTypes();
    game::RegisterPlayerTypes();
    game::RegisterServiceTypes();
    platform::RegisterPlatformTypes();
    RegisterDemoTypes();
}

} // namespace app
