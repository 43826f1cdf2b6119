/*
 * Connects the options widgets to the stored preferences and to the engine settings they control.
 * Awake subscribes to the sliders and toggles, OnEnable fills the widgets from the current values,
 * and each later change is applied and stored by its handler. The flag and sign-in caption are
 * read from the platform services instead of the preferences. ApplyStoredOptions needs no panel,
 * so volume and frame rate can be restored before the options are ever opened.
 */
#include "game/services/OptionsLogic.h"

#include "engine/audio/AudioListener.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/services/NumberDisplay.h"
#include "platform/GameService.h"
#include "platform/LocalizationService.h"

namespace game {

namespace {
constexpr const char* kSensitivityKey = "Sensitivity";
constexpr const char* kFpsLockKey = "FPSLock";
constexpr const char* kGamepadKey = "Gamepad";

// Shared by the toggle's handler and LockFPS, so the active rate and the stored flag change
// together: capped gives 30 and stores 1, uncapped gives 60 and stores 0.
void ApplyFpsLock(bool capped) {
    engine::QualitySettings::SetTargetFrameRate(capped ? OptionsLogic::kCappedFrameRate
                                                       : OptionsLogic::kFrameRate);
    engine::PlayerPrefs::SetInt(kFpsLockKey, capped ? 1 : 0);
}
} // namespace

// Exact, case-sensitive search whose result also indexes the panel's flags list: "German" gives 3,
// "german" gives -1.
int FlagIndexOf(std::string_view language) {
    for (size_t i = 0; i < kFlagLanguages.size(); ++i) {
        if (kFlagLanguages[i] == language) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void OptionsLogic::Reflect(engine::reflect::TypeBuilder<OptionsLogic>& type) {
    type.Field("fps_lock", &OptionsLogic::fps_lock)
        .Field("sensivity", &OptionsLogic::sensivity)
        .Field("volume", &OptionsLogic::volume)
        .Field("flags", &OptionsLogic::flags)
        .Field("localizationFlag", &OptionsLogic::localizationFlag)
        .Field("sensText", &OptionsLogic::sensText)
        .Field("volumeText", &OptionsLogic::volumeText)
        .Field("signOutText", &OptionsLogic::signOutText)
        .Field("gamepadToggle", &OptionsLogic::gamepadToggle);
}

// The connections are kept in scoped members because most handlers capture this and must not
// outlive the panel. A widget missing from the scene is skipped.
void OptionsLogic::Awake() {
    if (engine::ui::Slider* slider = sensivity.Get()) {
        // The handler ignores the passed value since ChangeSensitivity reads the slider itself.
        m_SensConnection = slider->AddChangeHandler([this](float) { ChangeSensitivity(); });
    }
    if (engine::ui::Slider* slider = volume.Get()) {
        m_VolumeConnection = slider->AddChangeHandler([this](float v) { ChangeVolume(v); });
    }
    // The switch flips itself on a press; the cap follows its new state.
    if (engine::ui::Toggle* toggle = fps_lock.Get()) {
        m_FpsConnection = toggle->AddChangeHandler([](bool on) { ApplyFpsLock(on); });
    }
    if (engine::ui::Toggle* toggle = gamepadToggle.Get()) {
        m_GamepadConnection = toggle->AddChangeHandler([this](bool on) { ChangeGamepad(on); });
    }
}

// Runs at each opening, so the panel picks up changes made elsewhere while it was closed, such as
// a new language or sign-in state.
void OptionsLogic::OnEnable() {
    f_sens = engine::PlayerPrefs::GetFloat(kSensitivityKey, 0.0f);
    if (engine::ui::Slider* slider = sensivity.Get()) {
        slider->SetValue(f_sens);
    }
    if (engine::ui::Text* text = sensText.Get()) {
        text->SetText(FormatRounded(f_sens, 2));
    }
    // The level comes from the listener, not the preferences, so the slider shows what is actually
    // heard even if no volume was ever stored.
    const float level = engine::AudioListener::GetVolume();
    if (engine::ui::Slider* slider = volume.Get()) {
        // Set silently, since a notification would run ChangeVolume and store a value the player
        // did not pick.
        slider->SetValueWithoutNotify(level);
    }
    if (engine::ui::Text* text = volumeText.Get()) {
        text->SetText(FormatRounded(level, 1));
    }
    // Without a stored choice the toggle keeps the state it has from the scene, rather than being
    // forced off.
    if (engine::ui::Toggle* toggle = fps_lock.Get();
        toggle && engine::PlayerPrefs::HasKey(kFpsLockKey)) {
        toggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(kFpsLockKey) == 1);
    }
    GetLocalizationSprite();
    RefreshSignIn();
    if (engine::ui::Toggle* toggle = gamepadToggle.Get();
        toggle && engine::PlayerPrefs::HasKey(kGamepadKey)) {
        toggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(kGamepadKey) == 1);
    }
}

// With no slider assigned, f_sens keeps its last value, and that value is shown and stored again.
void OptionsLogic::ChangeSensitivity() {
    if (const engine::ui::Slider* slider = sensivity.Get()) {
        f_sens = slider->GetValue();
    }
    if (engine::ui::Text* text = sensText.Get()) {
        text->SetText(FormatRounded(f_sens, 1));
    }
    engine::PlayerPrefs::SetFloat(kSensitivityKey, f_sens);
}

void OptionsLogic::ChangeVolume(float value) {
    engine::AudioListener::SetVolume(value);
    if (engine::ui::Text* text = volumeText.Get()) {
        text->SetText(FormatRounded(value, 1));
    }
    // Kept so the next start sounds the same.
    engine::PlayerPrefs::SetFloat(kVolumeKey, value);
}

// Flips the cap from code rather than by a press on the switch. With no toggle there is no state
// to flip, so the cap is turned on.
void OptionsLogic::LockFPS() {
    engine::ui::Toggle* toggle = fps_lock.Get();
    const bool capped = toggle == nullptr || !toggle->IsOn();
    if (toggle != nullptr) {
        // Silent, because ApplyFpsLock is called below and the toggle's own handler would run it a
        // second time.
        toggle->SetIsOnWithoutNotify(capped);
    }
    ApplyFpsLock(capped);
}

void OptionsLogic::GetLocalizationSprite() {
    ShowFlagOf(platform::LocalizationService::Instance().CurrentLanguage());
}

// Copies sprite and colour from the matching entry in flags. The index is also checked against the
// list's size, since the scene may supply fewer flags than the table has names.
void OptionsLogic::ShowFlagOf(std::string_view language) {
    const int index = FlagIndexOf(language);
    engine::ui::Image* shown = localizationFlag.Get();
    if (index < 0 || shown == nullptr || static_cast<size_t>(index) >= flags.size()) {
        return;
    }
    if (const engine::ui::Image* flag = flags[static_cast<size_t>(index)].Get()) {
        shown->SetSprite(flag->GetSprite());
        shown->SetColor(flag->GetColor());
    }
}

void OptionsLogic::ChangeGamepad(bool on) {
    engine::PlayerPrefs::SetInt(kGamepadKey, on ? 1 : 0);
}

// Asks the service each time instead of trusting isSigned, which is only a copy for the caption.
void OptionsLogic::RefreshSignIn() {
    isSigned = platform::GameService::Instance().IsSignedIn();
    if (engine::ui::LocalizedCaption* caption = signOutText.Get()) {
        caption->SetKey(isSigned ? "signOut_btn" : "signIn_btn");
    }
}

void OptionsLogic::SignInOut() {
    platform::GameService& service = platform::GameService::Instance();
    if (service.IsSignedIn()) {
        service.SignOut();
        RefreshSignIn();
        return;
    }
    // Sign-in may finish after the panel is gone, so the callback holds a handle and checks it
    // instead of capturing this. The result flag is ignored because RefreshSignIn reads the real
    // state, which also covers a failed attempt.
    engine::Handle<OptionsLogic> self(this);
    service.SignIn([self](bool) {
        if (OptionsLogic* options = self.Get()) {
            options->RefreshSignIn();
        }
    });
}

// A setting without a stored key is left as the engine has it. Sensitivity and the gamepad switch
// are not handled here; OnEnable reads them.
void ApplyStoredOptions() {
    if (engine::PlayerPrefs::HasKey(OptionsLogic::kVolumeKey)) {
        engine::AudioListener::SetVolume(engine::PlayerPrefs::GetFloat(OptionsLogic::kVolumeKey));
    }
    if (engine::PlayerPrefs::HasKey("FPSLock")) {
        engine::QualitySettings::SetTargetFrameRate(engine::PlayerPrefs::GetInt("FPSLock") == 1
                                                        ? OptionsLogic::kCappedFrameRate
                                                        : OptionsLogic::kFrameRate);
    }
}

} // namespace game
