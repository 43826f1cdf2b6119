/*
 * Maps operation names written in the menu content to functions run on a target object. A click
 * goes through Invoke, which looks the name up in kOperations, picks the target or the control's
 * own object, and calls the entry's function there. Most entries forward to a component's method
 * through CallOn; the few written out here need an extra step or act on the object itself.
 */
#include "game/menu/MenuControl.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/core/WidgetBinding.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/Localize.h"
#include "game/menu/MenuLogic.h"
#include "game/menu/MenuObjects.h"
#include "game/services/OptionsLogic.h"
#include "game/services/ReviewSystem.h"
#include "game/services/SkinShopManager.h"

namespace game {
namespace {

using Operation = WidgetOperation<bool (*)(engine::GameObject& target)>;

bool ShowPanel(engine::GameObject& target) {
    SetShown(&target, true);
    return true;
}

// Gives up before changing anything when the target carries no SkinShopManager, so Invoke returns
// false and the panel stays as it was.
bool OpenShopFromMenu(engine::GameObject& target) {
    auto* shop = target.GetComponent<SkinShopManager>();
    if (shop == nullptr) {
        return false;
    }
    shop->OpenFromMainMenu(true);
    SetShown(&target, true);
    return true;
}

bool HidePanel(engine::GameObject& target) {
    SetShown(&target, false);
    return true;
}

// The names are matched against strings in the content, so renaming one here breaks the buttons
// that use it without a compile error. The shop's MoveLeft and MoveRight are entered as
// MoveSkinLeft and MoveSkinRight because the carousel already holds the plain names.
constexpr Operation kOperations[] = {
    {"MoveLeft", &CallOn<MenuLogic, &MenuLogic::MoveLeft>},
    {"MoveRight", &CallOn<MenuLogic, &MenuLogic::MoveRight>},
    {"LoadScene", &CallOn<MenuLogic, &MenuLogic::LoadScene>},
    {"ChangeGameMode", &CallOn<MenuLogic, &MenuLogic::ChangeGameMode>},
    {"HideBtn", &CallOn<MenuLogic, &MenuLogic::HideBtn>},
    {"ShowReward", &CallOn<MenuLogic, &MenuLogic::ShowReward>},
    {"OpenMpReward", &CallOn<MenuLogic, &MenuLogic::OpenMpReward>},
    {"SignInOut", &CallOn<OptionsLogic, &OptionsLogic::SignInOut>},
    {"MoveSkinRight", &CallOn<SkinShopManager, &SkinShopManager::MoveRight>},
    {"MoveSkinLeft", &CallOn<SkinShopManager, &SkinShopManager::MoveLeft>},
    {"ChoicePlayer", &CallOn<SkinShopManager, &SkinShopManager::ChoicePlayer>},
    {"ShowRewardSkin", &CallOn<SkinShopManager, &SkinShopManager::ShowRewardSkin>},
    {"OpenClosePanel", &CallOn<SkinShopManager, &SkinShopManager::OpenClosePanel>},
    {"OpenShopFromMenu", &OpenShopFromMenu},
    {"PressStar", &CallOn<ButtonStar, &ButtonStar::Press>},
    {"PressFeedback", &CallOn<reviewSistem, &reviewSistem::PressFeedback>},
    {"AcceptPolicy", &CallOn<AcceptGDPR, &AcceptGDPR::AcceptPolicy>},
    {"OpenPolicy", &CallOn<AcceptGDPR, &AcceptGDPR::OpenPolicy>},
    {"OpenGpLeaderboard", &CallOn<MenuLogic, &MenuLogic::OpenGpLeaderboard>},
    {"OpenAllLevels", &CallOn<MenuLogic, &MenuLogic::OpenAllLevels>},
    {"StartTutorial", &CallOn<Localize, &Localize::StartTutorial>},
    {"OpenFromSettings", &CallOn<Localize, &Localize::OpenFromSettings>},
    {"HideMissing", &CallOn<LoadingScreen, &LoadingScreen::HideMissing>},
    {"ShowPanel", &ShowPanel},
    {"HidePanel", &HidePanel},
};

} // namespace

void MenuControl::Reflect(engine::reflect::TypeBuilder<MenuControl>& type) {
    type.Field("target", &MenuControl::target).Field("operation", &MenuControl::operation);
}

bool MenuControl::IsKnownOperation(std::string_view name) {
    return FindWidgetOperation(kOperations, name) != nullptr;
}

bool MenuControl::Invoke() {
    const Operation* op = FindWidgetOperation(kOperations, operation);
    // With no target the control acts on its own object, so a MenuControl placed on a panel's own
    // button hides just that button with "HidePanel".
    engine::GameObject* on = target.Get() != nullptr ? target.Get() : GetGameObject();
    return op != nullptr && op->run(*on);
}

void MenuControl::Awake() {
    // The callback captures this, so the connection is kept in m_Connection and ends with the
    // component. It calls Invoke rather than a stored function, so each click reads the current
    // target and operation.
    m_Connection = BindWidget(*GetGameObject(), IsKnownOperation(operation), "menu", operation,
                              [this] { Invoke(); });
}

} // namespace game
