#include "game/level/LevelControl.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/level/Checkpoints.h"
#include "game/level/Collectibles.h"
#include "game/level/ComicsManager.h"
#include "game/level/GameManager.h"
#include "game/level/MovePlatform.h"
#include "game/level/PauseMenu.h"
#include "game/level/UIController.h"

#include <string_view>

namespace game {

namespace {

struct Operation {
    std::string_view name;
    bool (*run)(engine::GameObject& target, engine::GameObject& control);
};

template <typename T, void (T::*Method)()>
bool Call(engine::GameObject& target, engine::GameObject&) {
    T* component = target.GetComponent<T>();
    if (component == nullptr) {
        return false;
    }
    (component->*Method)();
    return true;
}

// Operations that read the widget that fired them.
template <typename Widget, void (PauseMenu::*Method)(const Widget&)>
bool CallWithWidget(engine::GameObject& target, engine::GameObject& control) {
    PauseMenu* menu = target.GetComponent<PauseMenu>();
    const Widget* widget = control.GetComponent<Widget>();
    if (menu == nullptr || widget == nullptr) {
        return false;
    }
    (menu->*Method)(*widget);
    return true;
}

constexpr Operation kOperations[] = {
    {"ToggleMenu", &Call<PauseMenu, &PauseMenu::ToggleMenu>},
    {"NextLevel", &Call<PauseMenu, &PauseMenu::NextLevel>},
    {"BestTimeLevel", &Call<PauseMenu, &PauseMenu::BestTimeLevel>},
    {"RestartLevel", &Call<PauseMenu, &PauseMenu::RestartLevel>},
    {"DieRestart", &Call<PauseMenu, &PauseMenu::DieRestart>},
    {"BackToMenu", &Call<PauseMenu, &PauseMenu::BackToMenu>},
    {"OpenSettinga", &Call<PauseMenu, &PauseMenu::OpenSettinga>},
    {"OpenCustomPanel", &Call<PauseMenu, &PauseMenu::OpenCustomPanel>},
    {"OpenControls", &Call<PauseMenu, &PauseMenu::OpenControls>},
    {"ToggleThirdPerson", &Call<PauseMenu, &PauseMenu::ToggleThirdPerson>},
    {"ChangeControllerType",
     &CallWithWidget<engine::ui::Dropdown, &PauseMenu::ChangeControllerType>},
    {"AutoPitchToggle", &CallWithWidget<engine::ui::Toggle, &PauseMenu::AutoPitchToggle>},
    {"HelpTipsToggle", &CallWithWidget<engine::ui::Toggle, &PauseMenu::HelpTipsToggle>},
    {"FrameTimesToggle", &CallWithWidget<engine::ui::Toggle, &PauseMenu::FrameTimesToggle>},
    {"PressShowReward", &Call<UIController, &UIController::PressShowReward>},
    {"ShowRewardExtraStar", &Call<UIController, &UIController::ShowRewardExtraStar>},
    {"TurnOnOffCrosshair", &Call<UIController, &UIController::TurnOnOffCrosshair>},
    {"ChangeGamepadSettings", &Call<UIController, &UIController::ChangeGamepadSettings>},
    {"ResetSettings", &Call<UIController, &UIController::ResetSettings>},
    {"NextPage", &Call<ComicsManager, &ComicsManager::NextPage>},
    {"SkipComics", &Call<ComicsManager, &ComicsManager::SkipComics>},
    {"Open", &Call<Timer, &Timer::Open>},
    {"GetAcvhiev", &Call<GameManager, &GameManager::GetAcvhiev>},
    {"SendResultToLeaderBoard", &Call<GameManager, &GameManager::SendResultToLeaderBoard>},
    {"DeactivateVFX", &Call<CheckpointManager, &CheckpointManager::DeactivateVFX>},
    {"AddScore", &Call<CollectManager, &CollectManager::AddScore>},
    {"OpenClosePlatform", &Call<MovePlatform, &MovePlatform::OpenClosePlatform>},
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

void LevelControl::Reflect(engine::reflect::TypeBuilder<LevelControl>& type) {
    type.Field("target", &LevelControl::target).Field("operation", &LevelControl::operation);
}

bool LevelControl::IsKnownOperation(std::string_view name) {
    return FindOperation(name) != nullptr;
}

bool LevelControl::Invoke() {
    const Operation* op = FindOperation(operation);
    engine::GameObject* on = target.Get() != nullptr ? target.Get() : GetGameObject();
    return op != nullptr && op->run(*on, *GetGameObject());
}

void LevelControl::Awake() {
    if (!IsKnownOperation(operation)) {
        engine::Debug::LogFormat("{}: unknown level operation '{}'", GetGameObject()->GetPath(),
                                 operation);
        return;
    }
    if (auto* button = GetComponent<engine::ui::Button>()) {
        m_Connection = button->AddClickHandler([this] { Invoke(); });
    } else if (auto* toggle = GetComponent<engine::ui::Toggle>()) {
        m_Connection = toggle->AddChangeHandler([this](bool) { Invoke(); });
    } else if (auto* dropdown = GetComponent<engine::ui::Dropdown>()) {
        m_Connection = dropdown->AddChangeHandler([this](int) { Invoke(); });
    }
}

} // namespace game
