/*
 * Applies the stored look sensitivity and control scheme to the touch controls when the level
 * starts, and follows the sensitivity slider after that. Awake connects the slider and Start reads
 * the stored values, so the slider change made by Start already reaches ChangeSenS. The flag first
 * tells that echo from a move by the player.
 */
#include "game/player/cf_LookSpeed.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/level/UIController.h"
#include "game/player/ControlScheme.h"

#include <cmath>
#include <string>

namespace game {

namespace {
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(shown);
    }
}
} // namespace

void cf_LookSpeed::Reflect(engine::reflect::TypeBuilder<cf_LookSpeed>& type) {
    type.Field("TouchController", &cf_LookSpeed::TouchController)
        .Field("look", &cf_LookSpeed::look)
        .Field("s_look", &cf_LookSpeed::s_look)
        .Field("f_sensitivity", &cf_LookSpeed::f_sensitivity)
        .Field("slider_sens", &cf_LookSpeed::slider_sens)
        .Field("LookPad", &cf_LookSpeed::LookPad)
        .Field("smallLookPad", &cf_LookSpeed::smallLookPad)
        .Field("first", &cf_LookSpeed::first);
}

void cf_LookSpeed::Awake() {
    if (engine::ui::Slider* slider = slider_sens.Get()) {
        m_SliderConnection = slider->AddChangeHandler([this](float) { ChangeSenS(); });
    }
}

void cf_LookSpeed::Start() {
    // Asked separately because the value alone cannot tell a stored 0 from a missing key; a stored
    // 0 is kept.
    const bool stored = engine::PlayerPrefs::HasKey(kSensitivityKey);
    f_sensitivity = engine::PlayerPrefs::GetFloat(kSensitivityKey);
    // A value that is no number would spin the view: treat it as absent.
    if (!stored || !std::isfinite(f_sensitivity)) {
        f_sensitivity = kDefaultSensitivity;
        engine::PlayerPrefs::SetFloat(kSensitivityKey, kDefaultSensitivity);
    }
    ApplySensitivity();
    if (engine::ui::Slider* slider = slider_sens.Get()) {
        // The inverse of the scaling in ChangeSenS: a sensitivity of 1.5 shows as 0.5, and
        // dragging to 0.8 gives 2.4.
        slider->SetValue(f_sensitivity / kSensitivitySliderRange);
    }
    // The slider does not echo a value it already shows; the player's first
    // move must not be the one that is swallowed then.
    first = true;
    ChangeControllerType();
}

// Both pads get the value, shown or not, so a later scheme change can swap them without applying
// it again.
void cf_LookSpeed::ApplySensitivity() {
    if (framework::TouchLookPad* pad = look.Get()) {
        pad->SetRotationSensitivity(f_sensitivity);
    }
    if (framework::TouchLookPad* pad = s_look.Get()) {
        pad->SetRotationSensitivity(f_sensitivity);
    }
}

void cf_LookSpeed::ChangeSenS() {
    if (first) {
        if (const engine::ui::Slider* slider = slider_sens.Get()) {
            f_sensitivity = slider->GetValue() * kSensitivitySliderRange;
            ApplySensitivity();
            engine::PlayerPrefs::SetFloat(kSensitivityKey, f_sensitivity);
        }
    }
    // Set even when the call was ignored, so only one notification can be skipped.
    first = true;
}

void cf_LookSpeed::ChangeControllerType() {
    if (!engine::PlayerPrefs::HasKey(kControllerKey)) {
        return;
    }
    const ControlScheme* scheme = FindSchemeByValue(engine::PlayerPrefs::GetString(kControllerKey));
    if (scheme == nullptr) {
        return;
    }
    // The gamepad case leaves the joystick and both pads as they are and hands over to the
    // UIController on this same object.
    if (scheme->gamepad) {
        if (auto* hud = GetComponent<UIController>()) {
            hud->ChangeGamepadSettings();
        }
        return;
    }
    if (framework::TouchJoystick* stick = TouchController.Get()) {
        stick->SetJoystickType(scheme->joystick);
    }
    // The two pads take opposite states, so one look area is active at a time.
    SetShown(smallLookPad, scheme->smallLookPad);
    SetShown(LookPad, !scheme->smallLookPad);
}

} // namespace game
