#include "app/run/TypeRegistration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextProvider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "framework/Scheduler.h"
#include "framework/TouchControls.h"
#include "game/player/ControlScheme.h"
#include "game/player/ControllerChange.h"
#include "game/player/LayoutEditorButton.h"
#include "game/player/ManagerButtonsPos.h"
#include "game/player/cf_LookSpeed.h"
#include "platform/LocalizationService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace player_test {
namespace {

using engine::GameObject;

// The shipped HUD template: its settings panel and layout editor are wired
// to the real touch controls.
class HudSettingsTest : public ::testing::Test {
protected:
    HudSettingsTest() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
    }
    ~HudSettingsTest() override { engine::PlayerPrefs::Use(nullptr); }

    void StartLevel() {
        runtime.ReplaceActiveScene("level", 5);
        hud = engine::SceneLoader::InstantiateTemplate("level-hud");
        ASSERT_NE(hud, nullptr);
        // A pad the stored scheme shows starts (and is fitted) a frame later.
        runtime.Tick(1.0 / 60);
        runtime.Tick(1.0 / 60);
    }
    static GameObject* At(const char* path) {
        return GameObject::Find(std::string("/HUD/") + path);
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    framework::Scheduler scheduler;
    GameObject* hud = nullptr;
};

TEST_F(HudSettingsTest, PanelChoosesTheSmallLookPadOnTheShippedHud) {
    StartLevel();
    auto* lookSpeed = hud->GetComponent<game::cf_LookSpeed>();
    ASSERT_NE(lookSpeed, nullptr);
    ASSERT_NE(lookSpeed->slider_sens.Get(), nullptr);
    EXPECT_FLOAT_EQ(lookSpeed->slider_sens->GetValue(), 0.1f);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("Sensitivity"), 0.3f);

    At("Customise")->SetActive(true);
    auto* chooser = At("Customise")->GetComponent<game::ControllerChange>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->button.size(), 4u);
    ASSERT_EQ(chooser->mobileIcon.size(), 4u);
    EXPECT_TRUE(chooser->mobileIcon[0]->ActiveSelf());
    ASSERT_TRUE(At("Customise/Ver3Btn")->GetComponent<engine::ui::Button>()->Click());
    EXPECT_EQ(engine::PlayerPrefs::GetString("Controller"), "LookPad");
    EXPECT_FALSE(At("Controls/LookPad")->ActiveSelf());
    EXPECT_TRUE(At("Controls/SmallLookPad")->ActiveSelf());
    EXPECT_TRUE(chooser->mobileIcon[2]->ActiveSelf());
    EXPECT_FALSE(chooser->mobileIcon[0]->ActiveSelf());

    // The next level starts with the small pad, fitted to its picture.
    StartLevel();
    GameObject* small = At("Controls/SmallLookPad");
    EXPECT_TRUE(small->ActiveSelf());
    EXPECT_FALSE(At("Controls/LookPad")->ActiveSelf());
    EXPECT_EQ(small->GetComponent<engine::ui::UiRect>()->GetLayout().sizeDelta,
              At("Controls/SmallLookPad/Picture")
                  ->GetComponent<engine::ui::UiRect>()
                  ->GetLayout()
                  .sizeDelta);
}

// Every label of the scheme panel and the layout editor follows the chosen
// language: in Russian none keeps the template's English (a label without a
// caption, or with a key the table lacks, would).
TEST_F(HudSettingsTest, SettingsLabelsFollowTheLanguage) {
    platform::LocalizationService::Reset();
    platform::LocalizationService::Instance().SetCurrentLanguage("Russian");
    StartLevel();
    int labels = 0;
    for (const char* panel : {"Customise", "LayoutEditor"}) {
        At(panel)->SetActive(true);
        runtime.Tick(1.0 / 60); // captions of a panel read their key when it starts
        std::vector<engine::ui::Text*> texts;
        At(panel)->GetComponentsInChildren(texts, true);
        for (engine::ui::Text* text : texts) {
            const std::string& shown = text->GetText();
            const std::string path = text->GetGameObject()->GetPath();
            ++labels;
            EXPECT_FALSE(shown.empty()) << path;
            EXPECT_EQ(shown.find("ERROR KEY"), std::string::npos) << path << ": " << shown;
            bool english = true;
            for (unsigned char c : shown) {
                english = english && c < 0x80;
            }
            EXPECT_FALSE(english) << path << " still reads \"" << shown << "\"";
        }
    }
    EXPECT_GE(labels, 14) << "four schemes, two sliders, layout, editor hint, handles, buttons";
    engine::ui::SetTextLookup(nullptr);
    platform::LocalizationService::Reset();
}

// The pause menu's own words follow the language as the settings do.
TEST_F(HudSettingsTest, PauseMenuAndControlsPageFollowTheLanguage) {
    platform::LocalizationService::Reset();
    platform::LocalizationService::Instance().SetCurrentLanguage("Russian");
    StartLevel();
    At("PauseWindow")->SetActive(true);
    At("ControlsPage")->SetActive(true);
    runtime.Tick(1.0 / 60);
    struct Row {
        const char* path;
        const char* shown;
    };
    for (const Row row :
         {Row{"PauseWindow/Controls/Label", "Управление"},
          Row{"PauseWindow/FrameTimes/Label", "Время кадра (F3)"},
          Row{"ControlsPage/Title", "УПРАВЛЕНИЕ"}, Row{"ControlsPage/Back/Label", "Назад"},
          // the control is filled in when drawn
          Row{"PauseWindow/Resume/Label", "Продолжить ({Escape})"}}) {
        GameObject* label = At(row.path);
        ASSERT_NE(label, nullptr) << row.path;
        EXPECT_EQ(label->GetComponent<engine::ui::Text>()->GetText(), row.shown) << row.path;
    }
    engine::ui::SetTextLookup(nullptr);
    platform::LocalizationService::Reset();
}

// The menu's options carry the gamepad switch: it shows the stored scheme
// (not the options' own "Gamepad" int), stores the gamepad scheme, and the
// next level hides the touch controls and shows the pad's layout.
TEST_F(HudSettingsTest, MenuGamepadSwitchChoosesTheGamepadForTheNextLevel) {
    engine::PlayerPrefs::SetString(game::kControllerKey, "LookPad");
    engine::PlayerPrefs::SetInt("Gamepad", 1);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    GameObject* options = GameObject::Find("/Menu/Options");
    ASSERT_NE(options, nullptr);
    auto* gamepad =
        GameObject::Find("/Menu/Options/GamepadToggle")->GetComponent<engine::ui::Toggle>();
    ASSERT_NE(gamepad, nullptr);
    options->SetActive(true);
    runtime.Tick(1.0 / 60);
    EXPECT_FALSE(gamepad->IsOn()) << "the stored scheme is the small look pad";

    ASSERT_TRUE(gamepad->Press());
    EXPECT_EQ(engine::PlayerPrefs::GetString(game::kControllerKey), "Gamepad");
    options->SetActive(false);
    options->SetActive(true);
    EXPECT_TRUE(gamepad->IsOn());

    StartLevel();
    EXPECT_FALSE(hud->GetComponent<framework::TouchInterface>()->IsEnabled());
    EXPECT_FALSE(At("Controls/JumpButton")->ActiveSelf());
    EXPECT_FALSE(At("Controls/Stick")->ActiveSelf());
    EXPECT_NE(GameObject::Find("/GamepadLayout"), nullptr);

    // Off again: the fixed stick; the next level keeps the touch interface on.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    options = GameObject::Find("/Menu/Options");
    gamepad = GameObject::Find("/Menu/Options/GamepadToggle")->GetComponent<engine::ui::Toggle>();
    options->SetActive(true);
    runtime.Tick(1.0 / 60);
    ASSERT_TRUE(gamepad->IsOn());
    ASSERT_TRUE(gamepad->Press());
    EXPECT_EQ(engine::PlayerPrefs::GetString(game::kControllerKey), "Static");
    StartLevel();
    EXPECT_TRUE(hud->GetComponent<framework::TouchInterface>()->IsEnabled());
    EXPECT_EQ(GameObject::Find("/GamepadLayout"), nullptr);
}

TEST_F(HudSettingsTest, SavedLayoutMovesTheShippedJumpAndDashButtons) {
    StartLevel();
    const engine::Vector2 jumpScene = game::LayoutPosition(*At("Controls/JumpButton"));
    EXPECT_EQ(game::LayoutPosition(*At("LayoutEditor/Area/JumpHandle")), jumpScene);
    At("Customise")->SetActive(true);
    ASSERT_TRUE(At("Customise/Layout")->GetComponent<engine::ui::Button>()->Click());
    ASSERT_TRUE(At("LayoutEditor")->ActiveInHierarchy());
    game::SetLayoutPosition(*At("LayoutEditor/Area/DashHandle"), {-640, 380});
    ASSERT_TRUE(At("LayoutEditor/Save")->GetComponent<engine::ui::Button>()->Click());
    EXPECT_FALSE(At("LayoutEditor")->ActiveSelf());

    StartLevel();
    EXPECT_EQ(game::LayoutPosition(*At("Controls/DashButton")), (engine::Vector2{-640, 380}));
    EXPECT_EQ(game::LayoutPosition(*At("Controls/JumpButton")), jumpScene);
    // The editor's reset gives the scene places back.
    At("LayoutEditor")->SetActive(true);
    ASSERT_TRUE(At("LayoutEditor/Reset")->GetComponent<engine::ui::Button>()->Click());
    EXPECT_EQ(game::LayoutPosition(*At("Controls/JumpButton")), jumpScene);
    EXPECT_NE(game::LayoutPosition(*At("Controls/DashButton")), (engine::Vector2{-640, 380}));
}

} // namespace
} // namespace player_test
