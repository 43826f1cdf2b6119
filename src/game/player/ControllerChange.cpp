/*
 * Runs the in-level scheme panel. Awake wires the buttons and the volume slider, and OnEnable
 * brings the panel in line with the stored scheme and the current volume. A click carries the
 * button's object name to ChangeController, which looks up its table row, repaints the panel,
 * stores the value, and then updates the HUD, the joystick and the look-speed component. Handles
 * left empty in the scene are skipped one by one, so a panel with missing parts still works.
 */
#include "game/player/ControllerChange.h"

#include "engine/audio/AudioListener.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/level/UIController.h"
#include "game/player/ControlScheme.h"
#include "game/player/cf_LookSpeed.h"

namespace game {

void ControllerChange::Reflect(engine::reflect::TypeBuilder<ControllerChange>& type) {
    type.Field("TouchContoller", &ControllerChange::TouchContoller)
        .Field("button", &ControllerChange::button)
        .Field("label", &ControllerChange::label)
        .Field("mobileIcon", &ControllerChange::mobileIcon)
        .Field("lookspeed", &ControllerChange::lookspeed)
        .Field("volume", &ControllerChange::volume)
        .Field("value", &ControllerChange::value);
}

void ControllerChange::Awake() {
    // One slot for each button and one for the slider.
    m_Connections.reserve(button.size() + 1);
    for (const auto& handle : button) {
        if (engine::ui::Button* b = handle.Get()) {
            // The object's name is read once, here, and kept in the handler. It has to match a
            // buttonId in the scheme table, or the click only reaches the applier.
            m_Connections.emplace_back(b->AddClickHandler(
                [this, id = b->GetGameObject()->GetName()] { ChangeController(id); }));
        }
    }
    if (engine::ui::Slider* slider = volume.Get()) {
        m_Connections.emplace_back(
            slider->AddChangeHandler([this, slider](float) { SoundsVolume(*slider); }));
    }
}

void ControllerChange::OnEnable() {
    // With nothing stored the first row, "Static", counts as chosen. A stored text that is not in
    // the table leaves the highlights and pictures as they were.
    value = engine::PlayerPrefs::HasKey(kControllerKey)
                ? engine::PlayerPrefs::GetString(kControllerKey)
                : std::string(kControlSchemes[0].value);
    if (const ControlScheme* scheme = FindSchemeByValue(value)) {
        Highlight(scheme->panelIndex);
        ShowPicture(scheme->panelIndex);
    }
    // The volume is not stored: the slider shows what plays now.
    if (engine::ui::Slider* slider = volume.Get()) {
        // Set without notifying, so that showing the volume does not call SoundsVolume in turn.
        slider->SetValueWithoutNotify(engine::AudioListener::GetVolume());
    }
}

void ControllerChange::ChangeController(std::string_view id) {
    cf_LookSpeed* applier = lookspeed.Get();
    const ControlScheme* scheme = FindSchemeByButton(id);
    if (scheme != nullptr) {
        Highlight(scheme->panelIndex);
        ShowPicture(scheme->panelIndex);
        // Stored before the applier is called at the end, so the new value is already in place
        // when it runs.
        engine::PlayerPrefs::SetString(kControllerKey, scheme->value);
        UIController* hud = GetComponentInParent<UIController>();
        if (scheme->gamepad) {
            if (hud != nullptr) {
                hud->ChangeGamepadSettings();
            }
        } else {
            // Back from the gamepad in the same level: the touch controls
            // return, or the player would be left with none.
            if (hud != nullptr && !framework::TouchInterface::IsOn()) {
                hud->ResetSettings();
            }
            if (framework::TouchJoystick* stick = TouchContoller.Get()) {
                stick->SetJoystickType(scheme->joystick);
            }
        }
    }
    // Also reached when the id matched no row; nothing has been stored then.
    if (applier != nullptr) {
        applier->ChangeControllerType();
    }
}

void ControllerChange::SoundsVolume(const engine::ui::Slider& slider) {
    engine::AudioListener::SetVolume(slider.GetValue());
}

// Labels and buttons are walked separately, so the lists may differ in length. Index 2 gives the
// third label white text and the third button red, and puts all others back to black text on
// white.
void ControllerChange::Highlight(int index) {
    for (size_t i = 0; i < label.size(); ++i) {
        if (engine::ui::Text* text = label[i].Get()) {
            text->SetColor(static_cast<int>(i) == index ? kChosenLabel : kLabel);
        }
    }
    for (size_t i = 0; i < button.size(); ++i) {
        if (engine::ui::Button* b = button[i].Get()) {
            b->SetNormalColor(static_cast<int>(i) == index ? kChosenButton : kButton);
        }
    }
}

void ControllerChange::ShowPicture(int index) {
    for (size_t i = 0; i < mobileIcon.size(); ++i) {
        if (engine::GameObject* picture = mobileIcon[i].Get()) {
            picture->SetActive(static_cast<int>(i) == index);
        }
    }
}

} // namespace game
