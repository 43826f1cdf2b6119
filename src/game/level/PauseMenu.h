#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "framework/TouchControls.h"
#include "framework/WeaponHandler.h"

namespace game {

// The in-level menu and the scene operations of the results window and
// the death screen. Every scene change switches the global pause off, so
// a level never starts paused.
class PauseMenu final : public engine::Component {
    PARKOUR_COMPONENT(PauseMenu, engine::Component)

public:
    engine::Handle<framework::TouchJoystick> TouchController;
    engine::Handle<engine::GameObject> Menu;
    engine::Handle<engine::GameObject> UI;
    engine::Handle<engine::GameObject> Options;
    engine::Handle<engine::GameObject> LoadScreen;
    engine::Handle<engine::GameObject> Customise;
    engine::Handle<engine::GameObject> ControlsPage;      // optional
    engine::Handle<engine::ui::Toggle> FrameTimes;        // optional: follows F3 too
    engine::Handle<framework::TouchLookPad> TouchLookPad; // optional
    engine::Handle<framework::SimpleHud> SimpleHUD;       // optional
    float m_AutoPitchSpeed = 0.0f;

    static constexpr float kFallbackAutoPitchSpeed = 2.75f;

    static void Reflect(engine::reflect::TypeBuilder<PauseMenu>& type);

    void ToggleMenu();
    void NextLevel();
    void BestTimeLevel();
    void RestartLevel();
    void DieRestart();
    void BackToMenu();
    void OpenSettinga();
    void OpenCustomPanel();
    // The controls page in place of the pause menu, and back.
    void OpenControls();
    void ToggleThirdPerson();
    void ChangeControllerType(const engine::ui::Dropdown& control);
    void AutoPitchToggle(const engine::ui::Toggle& control);
    void HelpTipsToggle(const engine::ui::Toggle& control);
    void FrameTimesToggle(const engine::ui::Toggle& control);

private:
    void Awake() override;
};

} // namespace game
