#include "game/player/PlayerTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/player/ChangePlayerSkin.h"
#include "game/player/HideHeadMaterial.h"
#include "game/player/PlayerDamageReceiver.h"
#include "game/player/SoldierChangeAudio.h"
#include "game/player/ac_FPParkourBodyAnimator.h"
#include "game/player/ac_PlayerActivitySound.h"

namespace game {

void RegisterPlayerTypes() {
    engine::RegisterComponent<PlayerDamageReceiver>();
    engine::RegisterComponent<ac_PlayerActivitySound>();
    engine::RegisterComponent<ac_FPParkourBodyAnimator>();
    engine::RegisterComponent<ChangePlayerSkin>();
    engine::RegisterComponent<HideHeadMaterial>();
    engine::RegisterComponent<SoldierChangeAudio>();
}

} // namespace game
