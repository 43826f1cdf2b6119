#include "game/menu/MenuControl.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Button.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/Localize.h"
#include "game/menu/MenuLogic.h"
#include "game/menu/MenuObjects.h"
#include "game/services/OptionsLogic.h"
#include "game/services/ReviewSystem.h"
#include "game/services/SkinShopManager.h"

namespace game {
namespace {

struct Operation {
    std::string_view name;
    bool (*run)(engine::GameObject& target);
};

template <typename T, void (T::*Method)()> bool Call(engine::GameObject& target) {
    T* component = target.GetComponent<T>();
    if (component == nullptr) {
        return false;
    }
    (component->*Method)();
    return true;
}

bool ShowPanel(engine::GameObject& target) {
    SetShown(&target, true);
    return true;
}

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

constexpr Operation kOperations[] = {
    {"MoveLeft", &Call<MenuLogic, &MenuLogic::MoveLeft>},
    {"MoveRight", &Call<MenuLogic, &MenuLogic::MoveRight>},
    {"LoadScene", &Call<MenuLogic, &MenuLogic::LoadScene>},
    {"ChangeGameMode", &Call<MenuLogic, &MenuLogic::ChangeGameMode>},
    {"HideBtn", &Call<MenuLogic, &MenuLogic::HideBtn>},
    {"ShowReward", &Call<MenuLogic, &MenuLogic::ShowReward>},
    {"OpenMpReward", &Call<MenuLogic, &MenuLogic::OpenMpReward>},
    {"SignInOut", &Call<OptionsLogic, &OptionsLogic::SignInOut>},
    {"MoveSkinRight", &Call<SkinShopManager, &SkinShopManager::MoveRight>},
    {"MoveSkinLeft", &Call<SkinShopManager, &SkinShopManager::MoveLeft>},
    {"ChoicePlayer", &Call<SkinShopManager, &SkinShopManager::ChoicePlayer>},
    {"ShowRewardSkin", &Call<SkinShopManager, &SkinShopManager::ShowRewardSkin>},
    {"OpenClosePanel", &Call<SkinShopManager, &SkinShopManager::OpenClosePanel>},
    {"OpenShopFromMenu", &OpenShopFromMenu},
    {"PressStar", &Call<ButtonStar, &ButtonStar::Press>},
    {"PressFeedback", &Call<reviewSistem, &reviewSistem::PressFeedback>},
    {"AcceptPolicy", &Call<AcceptGDPR, &AcceptGDPR::AcceptPolicy>},
    {"OpenPolicy", &Call<AcceptGDPR, &AcceptGDPR::OpenPolicy>},
    {"OpenGpLeaderboard", &Call<MenuLogic, &MenuLogic::OpenGpLeaderboard>},
    {"OpenAllLevels", &Call<MenuLogic, &MenuLogic::OpenAllLevels>},
    {"StartTutorial", &Call<Localize, &Localize::StartTutorial>},
    {"OpenFromSettings", &Call<Localize, &Localize::OpenFromSettings>},
    {"HideMissing", &Call<LoadingScreen, &LoadingScreen::HideMissing>},
    {"ShowPanel", &ShowPanel},
    {"HidePanel", &HidePanel},
};

const Operation* FindOperation(std::string_view name) {
    for (const Operation& op : kOperations) {
        if (op.name == name) {
            return &op;
        }
    }
    return nullptr;
}

} // namespace

void MenuControl::Reflect(engine::reflect::TypeBuilder<MenuControl>& type) {
    type.Field("target", &MenuControl::target).Field("operation", &MenuControl::operation);
}

bool MenuControl::IsKnownOperation(std::string_view name) {
    return FindOperation(name) != nullptr;
}

bool MenuControl::Invoke() {
    const Operation* op = FindOperation(operation);
    engine::GameObject* on = target.Get() != nullptr ? target.Get() : GetGameObject();
    return op != nullptr && op->run(*on);
}

void MenuControl::Awake() {
    if (!IsKnownOperation(operation)) {
        engine::Debug::LogFormat("{}: unknown menu operation '{}'", GetGameObject()->GetPath(),
                                 operation);
        return;
    }
    if (auto* button = GetComponent<engine::ui::Button>()) {
        m_Connection = button->AddClickHandler([this] { Invoke(); });
    }
}

} // namespace game
