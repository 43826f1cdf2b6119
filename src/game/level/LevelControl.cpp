/*
 * Runs a level operation chosen by name when its widget fires. Awake checks the name against a
 * constant table and connects the widget; each press or change then calls Invoke, which looks the
 * name up again, settles the target object and calls the entry's function. That function finds the
 * component on the target, so one table serves several classes, and the control object is passed
 * along for operations that need the widget's value.
 */
#include "game/level/LevelControl.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/core/WidgetBinding.h"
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

using Operation =
    WidgetOperation<bool (*)(engine::GameObject& target, engine::GameObject& control)>;

// Operations that read the widget that fired them.
template <typename Widget, void (PauseMenu::*Method)(const Widget&)>
bool CallWithWidget(engine::GameObject& target, engine::GameObject& control) {
    // The component comes from the target, the widget from the object that holds the LevelControl;
    // both must be there or nothing runs. For example, AutoPitchToggle needs a Toggle on the
    // control, so a control with only a Button gets false.
    PauseMenu* menu = target.GetComponent<PauseMenu>();
    const Widget* widget = control.GetComponent<Widget>();
    if (menu == nullptr || widget == nullptr) {
        return false;
    }
    (menu->*Method)(*widget);
    return true;
}

// Names are matched exactly against the operation text set in content, so renaming an entry breaks
// the widgets that use it. Both function templates fit the one signature: CallOn takes the control
// as an unused argument, while an entry that reads the widget goes through CallWithWidget.
constexpr Operation kOperations[] = {
    {"ToggleMenu", &CallOn<PauseMenu, &PauseMenu::ToggleMenu>},
    {"NextLevel", &CallOn<PauseMenu, &PauseMenu::NextLevel>},
    {"BestTimeLevel", &CallOn<PauseMenu, &PauseMenu::BestTimeLevel>},
    {"RestartLevel", &CallOn<PauseMenu, &PauseMenu::RestartLevel>},
    {"DieRestart", &CallOn<PauseMenu, &PauseMenu::DieRestart>},
    {"BackToMenu", &CallOn<PauseMenu, &PauseMenu::BackToMenu>},
    {"OpenSettinga", &CallOn<PauseMenu, &PauseMenu::OpenSettinga>},
    {"OpenCustomPanel", &CallOn<PauseMenu, &PauseMenu::OpenCustomPanel>},
    {"OpenControls", &CallOn<PauseMenu, &PauseMenu::OpenControls>},
    {"ToggleThirdPerson", &CallOn<PauseMenu, &PauseMenu::ToggleThirdPerson>},
    {"ChangeControllerType",
     &CallWithWidget<engine::ui::Dropdown, &PauseMenu::ChangeControllerType>},
    {"AutoPitchToggle", &CallWithWidget<engine::ui::Toggle, &PauseMenu::AutoPitchToggle>},
    {"HelpTipsToggle", &CallWithWidget<engine::ui::Toggle, &PauseMenu::HelpTipsToggle>},
    {"FrameTimesToggle", &CallWithWidget<engine::ui::Toggle, &PauseMenu::FrameTimesToggle>},
    {"PressShowReward", &CallOn<UIController, &UIController::PressShowReward>},
    {"ShowRewardExtraStar", &CallOn<UIController, &UIController::ShowRewardExtraStar>},
    {"TurnOnOffCrosshair", &CallOn<UIController, &UIController::TurnOnOffCrosshair>},
    {"ChangeGamepadSettings", &CallOn<UIController, &UIController::ChangeGamepadSettings>},
    {"ResetSettings", &CallOn<UIController, &UIController::ResetSettings>},
    {"NextPage", &CallOn<ComicsManager, &ComicsManager::NextPage>},
    {"SkipComics", &CallOn<ComicsManager, &ComicsManager::SkipComics>},
    {"Open", &CallOn<Timer, &Timer::Open>},
    {"GetAcvhiev", &CallOn<GameManager, &GameManager::GetAcvhiev>},
    {"SendResultToLeaderBoard", &CallOn<GameManager, &GameManager::SendResultToLeaderBoard>},
    {"DeactivateVFX", &CallOn<CheckpointManager, &CheckpointManager::DeactivateVFX>},
    {"AddScore", &CallOn<CollectManager, &CollectManager::AddScore>},
    {"OpenClosePlatform", &CallOn<MovePlatform, &MovePlatform::OpenClosePlatform>},
};

} // namespace

void LevelControl::Reflect(engine::reflect::TypeBuilder<LevelControl>& type) {
    type.Field("target", &LevelControl::target).Field("operation", &LevelControl::operation);
}

bool LevelControl::IsKnownOperation(std::string_view name) {
    return FindWidgetOperation(kOperations, name) != nullptr;
}

bool LevelControl::Invoke() {
    const Operation* op = FindWidgetOperation(kOperations, operation);
    // An unset target falls back to this object, while the control passed to run is this object in
    // either case.
    engine::GameObject* on = target.Get() != nullptr ? target.Get() : GetGameObject();
    return op != nullptr && op->run(*on, *GetGameObject());
}

void LevelControl::Awake() {
    // The name is checked only here: an unknown one connects nothing, and setting operation
    // afterwards does not connect the widget.
    m_Connection = BindWidget(*GetGameObject(), IsKnownOperation(operation), "level", operation,
                              [this] { Invoke(); });
}

} // namespace game
