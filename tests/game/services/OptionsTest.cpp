/*
 * Drives the options panel through its sliders and switches and checks the texts, the stored
 * preferences and the engine settings they lead to. Build wires an inactive panel, Open enables it
 * so that it reads the stored values, and later input writes back to the store. Restarts are
 * imitated by changing the engine setting and calling ApplyStoredOptions. Two plain tests cover
 * the number formatting and the flag lookup that the panel's output relies on.
 */
#include "AdsFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/services/NumberDisplay.h"
#include "game/services/OptionsLogic.h"
#include "platform/GameService.h"
#include "platform/LocalizationService.h"

#include <string>

namespace services_test {
namespace {

using engine::GameObject;
using game::OptionsLogic;

TEST(NumberDisplayTest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int decimals;
        const char* shown;
    };
    // Exact halves round to the even digit: 0.125 becomes 0.12, but 0.375 becomes 0.38. Trailing
    // zeros are dropped, so 1.0 shows as "1", and -0.04 loses its sign and shows as "0".
    for (const Case c :
         {Case{0.125, 2, "0.12"}, Case{0.125, 1, "0.1"}, Case{0.375, 2, "0.38"},
          Case{0.25, 1, "0.2"}, Case{0.75, 1, "0.8"}, Case{0.0, 2, "0"}, Case{1.0, 1, "1"},
          Case{0.5, 1, "0.5"}, Case{2.5, 0, "2"}, Case{0.3f, 1, "0.3"}, Case{-0.04, 1, "0"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(game::FormatRounded(c.value, c.decimals), c.shown);
    }
}

TEST(FlagTableTest, EveryLanguageHasItsFlag) {
    // The order matters: a name's position is the index of its flag, so Polish must give 6.
    const char* names[] = {"English", "Russian", "ChineseSimplified", "German",    "Korean",
                           "French",  "Polish",  "Spanish",           "Portuguese"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(game::FlagIndexOf(names[i]), i) << names[i];
    }
    // The match is exact. A different case, a trailing space or an empty name gives -1.
    for (const char* other : {"english", "Klingon", "", "Polish "}) {
        EXPECT_EQ(game::FlagIndexOf(other), -1) << other;
    }
}

class OptionsTest : public AdsFixture {
protected:
    OptionsTest() { platform::LocalizationService::Reset(); }
    // Language, quality and volume are global, so they are reset here or a later test would start
    // with this one's values.
    ~OptionsTest() override {
        platform::LocalizationService::Reset();
        engine::QualitySettings::Reset();
        engine::AudioListener::SetVolume(1.0f);
    }

    static GameObject* Make(const char* name, GameObject* parent) {
        return GameObject::Create(name, parent->GetTransform());
    }

    // Built inactive: opening the panel is enabling it.
    void Build() {
        panel = GameObject::Create("Options");
        // Inactive before the component is added, so it cannot start work while its references are
        // still empty.
        panel->SetActive(false);
        options = panel->AddComponent<OptionsLogic>();
        sens = Make("Sens", panel)->AddComponent<engine::ui::Slider>();
        // The ranges must contain the values the tests set, such as 1.0 here and 0.35 for the
        // volume.
        sens->SetRange(0.0f, 5.0f);
        volume = Make("Volume", panel)->AddComponent<engine::ui::Slider>();
        volume->SetRange(0.0f, 1.0f);
        fps = Make("Fps", panel)->AddComponent<engine::ui::Toggle>();
        gamepad = Make("Gamepad", panel)->AddComponent<engine::ui::Toggle>();
        sensText = Make("SensText", panel)->AddComponent<engine::ui::Text>();
        volumeText = Make("VolumeText", panel)->AddComponent<engine::ui::Text>();
        GameObject* signIn = Make("SignIn", panel);
        signIn->AddComponent<engine::ui::Text>();
        caption = signIn->AddComponent<engine::ui::LocalizedCaption>();
        flag = Make("Flag", panel)->AddComponent<engine::ui::Image>();
        for (int i = 0; i < 9; ++i) {
            auto* image = Make("F", panel)->AddComponent<engine::ui::Image>();
            // Sprite names carry the flag index, so a test can tell from "flag6" alone which entry
            // was picked.
            image->SetSprite("flag" + std::to_string(i));
            options->flags.emplace_back(image);
        }
        options->sensivity = sens;
        options->volume = volume;
        options->fps_lock = fps;
        options->gamepadToggle = gamepad;
        options->sensText = sensText;
        options->volumeText = volumeText;
        options->signOutText = caption;
        options->localizationFlag = flag;
    }
    void Open() {
        panel->SetActive(true);
        Frames(1);
    }
    void Close() {
        panel->SetActive(false);
        Frames(1);
    }

    GameObject* panel = nullptr;
    OptionsLogic* options = nullptr;
    engine::ui::Slider* sens = nullptr;
    engine::ui::Slider* volume = nullptr;
    engine::ui::Toggle* fps = nullptr;
    engine::ui::Toggle* gamepad = nullptr;
    engine::ui::Text* sensText = nullptr;
    engine::ui::Text* volumeText = nullptr;
    engine::ui::LocalizedCaption* caption = nullptr;
    engine::ui::Image* flag = nullptr;
};

TEST_F(OptionsTest, SensitivityShownWithTwoDecimalsThenOneOnAMove) {
    Build();
    Open();
    EXPECT_EQ(sensText->GetText(), "0") << "nothing stored";
    // Closed and opened again because the stored value is read when the panel is enabled, not
    // while it stays open.
    Close();
    engine::PlayerPrefs::SetFloat("Sensitivity", 0.125f);
    Open();
    EXPECT_EQ(sensText->GetText(), "0.12");
    EXPECT_FLOAT_EQ(options->f_sens, 0.125f);
    // Moves away first, so that going back to 0.125 is a real change. The same value then shows as
    // "0.1", with one decimal, where opening the panel showed "0.12".
    sens->SetValue(1.0f);
    sens->SetValue(0.125f);
    EXPECT_EQ(sensText->GetText(), "0.1");
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Sensitivity"), 0.125f) << "stored unrounded";
}

TEST_F(OptionsTest, VolumeAppliedStoredAndBackAfterARestart) {
    Build();
    Open();
    volume->SetValue(0.35f);
    EXPECT_FLOAT_EQ(engine::AudioListener::GetVolume(), 0.35f);
    // Not "0.4": the float nearest to 0.35 is slightly below it, about 0.34999999, so this is no
    // exact half and rounds down.
    EXPECT_EQ(volumeText->GetText(), "0.3");
    // Stands in for a fresh start, where the engine volume is at full until the stored value is
    // applied.
    engine::AudioListener::SetVolume(1.0f);
    game::ApplyStoredOptions();
    EXPECT_FLOAT_EQ(engine::AudioListener::GetVolume(), 0.35f);
}

TEST_F(OptionsTest, FrameRateSwitchCapsAndUncaps) {
    Build();
    Open();
    // Each call flips the lock: the first stores 1 and caps at 30, the second stores 0 and goes
    // back to 60. The switch on screen has to follow.
    options->LockFPS();
    EXPECT_EQ(engine::QualitySettings::GetTargetFrameRate(), 30);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FPSLock"), 1);
    EXPECT_TRUE(fps->IsOn());
    options->LockFPS();
    EXPECT_EQ(engine::QualitySettings::GetTargetFrameRate(), 60);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FPSLock"), 0);
    EXPECT_FALSE(fps->IsOn());
    // The player's press on the switch does the same.
    fps->Press();
    EXPECT_EQ(engine::QualitySettings::GetTargetFrameRate(), 30);
    EXPECT_TRUE(fps->IsOn());
    engine::QualitySettings::SetTargetFrameRate(60);
    game::ApplyStoredOptions();
    EXPECT_EQ(engine::QualitySettings::GetTargetFrameRate(), 30) << "kept after a restart";
}

TEST_F(OptionsTest, FlagFollowsTheLanguageAndKeepsItForUnknownNames) {
    Build();
    Open();
    for (const std::string_view language : game::kFlagLanguages) {
        platform::LocalizationService::Instance().SetCurrentLanguage(language);
        options->GetLocalizationSprite();
        EXPECT_EQ(flag->GetSprite(), "flag" + std::to_string(game::FlagIndexOf(language)))
            << language;
    }
    // Sets a known flag first, so the unknown name below can be seen to leave it in place.
    platform::LocalizationService::Instance().SetCurrentLanguage("Polish");
    options->GetLocalizationSprite();
    EXPECT_EQ(flag->GetSprite(), "flag6");
    options->ShowFlagOf("Klingon");
    EXPECT_EQ(flag->GetSprite(), "flag6");
}

TEST_F(OptionsTest, SignInCaptionAndGamepadSwitch) {
    // The signed-out state and the stored gamepad value are put in place before the panel opens,
    // so that the first display reflects them.
    platform::GameService::Instance().SignOut();
    engine::PlayerPrefs::SetInt("Gamepad", 1);
    Build();
    Open();
    EXPECT_EQ(caption->GetKey(), "signIn_btn");
    EXPECT_FALSE(options->isSigned);
    EXPECT_TRUE(gamepad->IsOn());
    gamepad->Press();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Gamepad"), 0);
}

} // namespace
} // namespace services_test
