/*
 * Links the Toggle on this object to the stored scheme: Awake sends its changes to TurnOnGamepad,
 * and OnEnable reads the setting back.
 */
#include "game/player/GamepadMenu.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Toggle.h"
#include "game/player/ControlScheme.h"

namespace game {

void GamepadMenu::Reflect(engine::reflect::TypeBuilder<GamepadMenu>&) {}

void GamepadMenu::Awake() {
    if (auto* toggle = GetComponent<engine::ui::Toggle>()) {
        m_Connection = toggle->AddChangeHandler([](bool on) { TurnOnGamepad(on); });
    }
}

void GamepadMenu::OnEnable() {
    if (auto* toggle = GetComponent<engine::ui::Toggle>()) {
        // Notifying here could run TurnOnGamepad(false) and replace a stored "Dynamic" or
        // "LookPad" with "Static".
        toggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetString(kControllerKey) == "Gamepad");
    }
}

void GamepadMenu::TurnOnGamepad(bool on) {
    engine::PlayerPrefs::SetString(kControllerKey, on ? "Gamepad" : "Static");
}

} // namespace game
