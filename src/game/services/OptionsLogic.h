#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <array>
#include <string_view>
#include <vector>

namespace engine::ui {
class Image;
class LocalizedCaption;
class Slider;
class Text;
class Toggle;
} // namespace engine::ui

namespace game {

// The language names of the localisation service, in the order of the flags.
inline constexpr std::array<std::string_view, 9> kFlagLanguages = {
    "English", "Russian", "ChineseSimplified", "German",    "Korean",
    "French",  "Polish",  "Spanish",           "Portuguese"};

// The flag entry of a language name; -1 for a name outside the table.
int FlagIndexOf(std::string_view language);

// The options panel: look sensitivity, master volume, the frame-rate cap,
// the current language's flag, the sign-in caption and the gamepad switch.
// Everything it changes is stored at once; ApplyStoredOptions puts the
// stored volume and frame-rate cap back after a restart.
class OptionsLogic final : public engine::Component {
    PARKOUR_COMPONENT(OptionsLogic, engine::Component)

public:
    engine::Handle<engine::ui::Toggle> fps_lock;
    engine::Handle<engine::ui::Slider> sensivity;
    engine::Handle<engine::ui::Slider> volume;
    float f_sens = 0.0f;
    std::vector<engine::Handle<engine::ui::Image>> flags;
    engine::Handle<engine::ui::Image> localizationFlag;
    engine::Handle<engine::ui::Text> sensText;
    engine::Handle<engine::ui::Text> volumeText;
    engine::Handle<engine::ui::LocalizedCaption> signOutText;
    engine::Handle<engine::ui::Toggle> gamepadToggle;
    bool isSigned = false;

    static constexpr int kCappedFrameRate = 30;
    static constexpr int kFrameRate = 60;
    static constexpr const char* kVolumeKey = "Volume";

    static void Reflect(engine::reflect::TypeBuilder<OptionsLogic>& type);

    void ChangeSensitivity();
    void ChangeVolume(float value);
    void LockFPS();
    void GetLocalizationSprite();
    // The flag of a language name; a name outside the table keeps the flag shown.
    void ShowFlagOf(std::string_view language);
    void ChangeGamepad(bool on);
    // The sign-in button: signs in or out through the game service.
    void SignInOut();
    void RefreshSignIn();

private:
    void Awake() override;
    void OnEnable() override;

    engine::ScopedConnection m_SensConnection;
    engine::ScopedConnection m_VolumeConnection;
    engine::ScopedConnection m_FpsConnection;
    engine::ScopedConnection m_GamepadConnection;
};

// The stored master volume and frame-rate cap, for the start of the app.
void ApplyStoredOptions();

} // namespace game
