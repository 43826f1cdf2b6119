/*
 * Hands the level's component classes to the engine's registry with one template call per class.
 * Nothing is stored or returned here, and the classes themselves are defined in the headers
 * included below, because each template call needs the full type.
 */
#include "game/level/LevelTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/level/Checkpoints.h"
#include "game/level/Collectibles.h"
#include "game/level/ComicsManager.h"
#include "game/level/Finish.h"
#include "game/level/GameManager.h"
#include "game/level/LevelControl.h"
#include "game/level/MovePlatform.h"
#include "game/level/PauseMenu.h"
#include "game/level/PauseOnBackKey.h"
#include "game/level/RespawnVolumes.h"
#include "game/level/SecretArea.h"
#include "game/level/StartGame.h"
#include "game/level/StoreNotice.h"
#include "game/level/Tutorial.h"
#include "game/level/UIController.h"
#include "game/level/ac_TriggerAudio.h"

namespace game {

// Has to run before content that names these components is loaded. A new component class needs its
// own line here as well as its header among the includes.
void RegisterLevelTypes() {
    engine::RegisterComponent<GameManager>();
    engine::RegisterComponent<UIController>();
    engine::RegisterComponent<StoreNotice>();
    engine::RegisterComponent<CheckpointTrigger>();
    engine::RegisterComponent<CheckpointVisual>();
    engine::RegisterComponent<CheckpointManager>();
    // Some headers declare more than one component: this class and KillZone share
    // RespawnVolumes.h, just as MovePlatform and ButtonTrigger share MovePlatform.h.
    engine::RegisterComponent<SpawnerTransform>();
    engine::RegisterComponent<KillZone>();
    engine::RegisterComponent<CollectManager>();
    engine::RegisterComponent<CollectTrigger>();
    engine::RegisterComponent<EndTrigger>();
    engine::RegisterComponent<FlagTrigger>();
    engine::RegisterComponent<MovePlatform>();
    engine::RegisterComponent<ButtonTrigger>();
    engine::RegisterComponent<Tutorial>();
    engine::RegisterComponent<SecretAreaEntry>();
    engine::RegisterComponent<SecretAreaExit>();
    engine::RegisterComponent<StartGame>();
    engine::RegisterComponent<PauseMenu>();
    engine::RegisterComponent<PauseOnBackKey>();
    engine::RegisterComponent<ac_TriggerAudio>();
    engine::RegisterComponent<ComicsManager>();
    engine::RegisterComponent<Timer>();
    engine::RegisterComponent<LevelControl>();
}

} // namespace game
