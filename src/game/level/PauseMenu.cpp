/*
 * Runs the in-level menu: it flips panels on and off, applies control settings, and requests scene
 * loads and reloads. Panels are opened and closed by the same calls, so a second call undoes the
 * first. The joystick scheme travels through PlayerPrefs, written by ChangeControllerType and read
 * back in Awake. Scene operations request the load, clear the global pause and, for restarts and
 * deaths, notify the AdManager if there is one.
 */
#include "game/level/PauseMenu.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/GlobalPause.h"
#include "framework/SimpleHud.h"
#include "game/level/GameMode.h"
#include "game/level/LevelScenes.h"
#include "game/level/StartGame.h"
#include "game/level/UIController.h"
#include "game/services/AdManager.h"

namespace game {

namespace {
// The scheme names double as dropdown captions and stored values, so renaming one means changing
// the captions too, and values already saved would no longer match.
constexpr const char* kControllerKey = "Controller";
constexpr const char* kStaticJoystick = "Static Joystick";
constexpr const char* kDynamicJoystick = "Dynamic Joystick";

// Flips the object's own active flag, whatever its parents are doing. An unset handle is skipped,
// which is what lets a panel be optional.
void Toggle(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(!o->ActiveSelf());
    }
}

void Show(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(true);
    }
}
} // namespace

void PauseMenu::Reflect(engine::reflect::TypeBuilder<PauseMenu>& type) {
    type.Field("TouchController", &PauseMenu::TouchController)
        .Field("Menu", &PauseMenu::Menu)
        .Field("UI", &PauseMenu::UI)
        .Field("Options", &PauseMenu::Options)
        .Field("LoadScreen", &PauseMenu::LoadScreen)
        .Field("Customise", &PauseMenu::Customise)
        .Field("ControlsPage", &PauseMenu::ControlsPage)
        .Field("FrameTimes", &PauseMenu::FrameTimes)
        .Field("TouchLookPad", &PauseMenu::TouchLookPad)
        .Field("SimpleHUD", &PauseMenu::SimpleHUD)
        .Field("m_AutoPitchSpeed", &PauseMenu::m_AutoPitchSpeed);
}

void PauseMenu::Awake() {
    using Type = framework::TouchJoystick::Type;
    if (framework::TouchJoystick* stick = TouchController.Get()) {
        const bool stored = engine::PlayerPrefs::HasKey(kControllerKey);
        const std::string scheme = engine::PlayerPrefs::GetString(kControllerKey);
        // With no stored choice the stick becomes fixed, the same as an explicit static setting.
        if (!stored || scheme == kStaticJoystick) {
            stick->SetJoystickType(Type::Fixed);
        } else if (scheme == kDynamicJoystick) {
            stick->SetJoystickType(Type::Dynamic);
        }
    }
    // Remembers the pad's configured speed, because switching auto pitch off overwrites it with 0
    // and AutoPitchToggle needs a value to restore.
    if (const framework::TouchLookPad* pad = TouchLookPad.Get()) {
        m_AutoPitchSpeed = pad->AutoPitchSpeed;
    }
}

void PauseMenu::ToggleMenu() {
    if (engine::ui::Toggle* frameTimes = FrameTimes.Get()) {
        // Brings the checkbox in line with the current state without raising its change event, so
        // merely opening the menu does not run a handler.
        frameTimes->SetIsOnWithoutNotify(framework::SimpleHud::FrameTimesShown());
    }
    // Both objects flip, so the menu replaces the HUD only if exactly one of them was active
    // beforehand.
    Toggle(Menu);
    Toggle(UI);
    // In a network mode the menu opens over a running game and the global pause is left alone.
    if (!IsNetworkMode()) {
        framework::GlobalPause::Toggle();
    }
    // Reached on opening as well as closing, so a pause during the countdown starts it again from
    // 3 instead of resuming partway.
    if (StartGame* countdown = StartGame::Instance.Get()) {
        countdown->RestartCountdown();
    }
}

void PauseMenu::NextLevel() {
    Show(LoadScreen);
    // Scene 7 leads to 8, while the introductory scene 1 jumps to 5.
    const int next = NextSceneIndex(engine::SceneManager::GetActiveScene().GetBuildIndex());
    // Until every level is made, the last one leads back to the menu rather
    // than to a scene that does not exist.
    if (SceneInBuild(next)) {
        engine::SceneManager::LoadScene(next);
    } else {
        engine::Debug::LogFormat("scene {} is not in the build yet: back to the menu", next);
        engine::SceneManager::LoadScene(kMenuScene);
    }
    framework::GlobalPause::Set(false);
}

void PauseMenu::BestTimeLevel() {
    // Stored before the reload is requested, so the level comes up with the single mode already in
    // place.
    engine::PlayerPrefs::SetString(kModeKey, kModeSingle);
    ReloadActiveScene();
    framework::GlobalPause::Set(false);
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->countRestart();
    }
}

void PauseMenu::RestartLevel() {
    ReloadActiveScene();
    framework::GlobalPause::Set(false);
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->countRestart();
    }
}

// The same reload as RestartLevel, but reported as a death instead of a restart.
void PauseMenu::DieRestart() {
    ReloadActiveScene();
    framework::GlobalPause::Set(false);
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->countDie();
    }
}

void PauseMenu::BackToMenu() {
    Show(LoadScreen);
    framework::GlobalPause::Set(false);
    engine::SceneManager::LoadScene(kMenuScene);
}

// Swaps the pause menu and the options panel in either direction; PauseOnBackKey uses it to go
// back.
void PauseMenu::OpenSettinga() {
    Toggle(Menu);
    Toggle(Options);
}

// The customise panel sits one step below the options, so this swaps those two and leaves the
// pause menu hidden.
void PauseMenu::OpenCustomPanel() {
    Toggle(Options);
    Toggle(Customise);
}

void PauseMenu::OpenControls() {
    Toggle(Menu);
    Toggle(ControlsPage);
}

// The crosshair flips along with the camera view. Both components are looked up on this same
// object, and a missing one is skipped.
void PauseMenu::ToggleThirdPerson() {
    if (auto* touch = GetComponent<framework::TouchInterface>()) {
        touch->ToggleThirdPerson();
    }
    if (auto* hud = GetComponent<UIController>()) {
        hud->TurnOnOffCrosshair();
    }
}

void PauseMenu::ChangeControllerType(const engine::ui::Dropdown& control) {
    using Type = framework::TouchJoystick::Type;
    const std::string& text = control.GetCaption();
    if (framework::TouchJoystick* stick = TouchController.Get()) {
        if (text == kDynamicJoystick) {
            stick->SetJoystickType(Type::Dynamic);
        } else if (text == kStaticJoystick) {
            stick->SetJoystickType(Type::Fixed);
        } else {
            // A caption that matches neither joystick name selects the touch pad.
            stick->SetJoystickType(Type::TouchPad);
        }
    }
    // Saved even when no stick is assigned, so the choice is kept for the next Awake.
    engine::PlayerPrefs::SetString(kControllerKey, text);
}

void PauseMenu::AutoPitchToggle(const engine::ui::Toggle& control) {
    framework::TouchLookPad* pad = TouchLookPad.Get();
    if (pad == nullptr) {
        return;
    }
    if (control.IsOn()) {
        // A remembered speed of 1.5 is restored as 1.5, but a remembered 0 would make switching on
        // have no effect, so 2.75 is used instead.
        pad->AutoPitchSpeed = m_AutoPitchSpeed != 0.0f ? m_AutoPitchSpeed : kFallbackAutoPitchSpeed;
    } else {
        pad->AutoPitchSpeed = 0.0f;
    }
}

void PauseMenu::FrameTimesToggle(const engine::ui::Toggle& control) {
    framework::SimpleHud::SetFrameTimesShown(control.IsOn());
}

void PauseMenu::HelpTipsToggle(const engine::ui::Toggle& control) {
    if (framework::SimpleHud* hud = SimpleHUD.Get()) {
        hud->ShowTips = control.IsOn();
    }
}

} // namespace game
