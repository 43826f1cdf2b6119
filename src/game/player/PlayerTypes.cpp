/*
 * Hands the player folder's component types to the engine's component registry in one call. It
 * keeps no state and decides nothing: the includes bring in the complete class definitions, and
 * the one function passes each of those classes to the registry as a template argument.
 */
#include "game/player/PlayerTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/player/ButtonsPosition.h"
#include "game/player/ChangePlayerSkin.h"
#include "game/player/ControllerChange.h"
#include "game/player/GamepadMenu.h"
#include "game/player/HideHeadMaterial.h"
#include "game/player/LayoutEditorButton.h"
#include "game/player/LookpadScale.h"
#include "game/player/ManagerButtonsPos.h"
#include "game/player/PlayerDamageReceiver.h"
#include "game/player/ResetButtons.h"
#include "game/player/SoldierChangeAudio.h"
#include "game/player/ac_FPParkourBodyAnimator.h"
#include "game/player/ac_PlayerActivitySound.h"
#include "game/player/cf_LookSpeed.h"

namespace game {

// A component added to this folder needs both its include above and a line here. The call takes no
// arguments and returns nothing, so a type left out goes unreported at this point.
void RegisterPlayerTypes() {
    engine::RegisterComponent<PlayerDamageReceiver>();
    engine::RegisterComponent<ac_PlayerActivitySound>();
    engine::RegisterComponent<ac_FPParkourBodyAnimator>();
    engine::RegisterComponent<ChangePlayerSkin>();
    engine::RegisterComponent<HideHeadMaterial>();
    engine::RegisterComponent<SoldierChangeAudio>();
    engine::RegisterComponent<cf_LookSpeed>();
    engine::RegisterComponent<ControllerChange>();
    engine::RegisterComponent<GamepadMenu>();
    engine::RegisterComponent<ManagerButtonsPos>();
    engine::RegisterComponent<ButtonsPosition>();
    engine::RegisterComponent<ResetButtons>();
    engine::RegisterComponent<LookpadScale>();
    engine::RegisterComponent<LayoutEditorButton>();
}

} // namespace game
