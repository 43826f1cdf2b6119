/*
 * Single entry point that makes the menu's component classes known to the engine and connects the
 * ad rewards to their receivers. A new menu component that content should create by type needs its
 * own line in the list.
 */
#include "game/menu/MenuTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/menu/ChangeSprite.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/Localize.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuControl.h"
#include "game/menu/MenuLogic.h"
#include "game/menu/MenuPanels.h"
#include "game/menu/RewardSinks.h"
#include "game/menu/SwipeScript.h"

namespace game {

void RegisterMenuTypes() {
    engine::RegisterComponent<MenuLogic>();
    engine::RegisterComponent<MenuButton>();
    engine::RegisterComponent<CheckpointButton>();
    engine::RegisterComponent<SwipeScript>();
    engine::RegisterComponent<MenuKeys>();
    engine::RegisterComponent<LoadingScreen>();
    engine::RegisterComponent<loadAsyns>();
    engine::RegisterComponent<ActivateMenu>();
    engine::RegisterComponent<UIRemove>();
    engine::RegisterComponent<MainCanvasManage>();
    engine::RegisterComponent<ChangeSprite>();
    engine::RegisterComponent<Localize>();
    engine::RegisterComponent<LanguageButton>();
    engine::RegisterComponent<MenuControl>();
    // Can run before a menu or level exists, because the installed functions look up their
    // receivers when a reward arrives.
    InstallRewardSinks();
}

} // namespace game
