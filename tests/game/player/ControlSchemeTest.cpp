/*
 * Checks how a stored control scheme, look sensitivity and master volume reach the touch controls,
 * and how the panel and menu write choices back. Each test works on an in-memory preference store;
 * most build a HUD with StartLevel, which wires it while inactive and then wakes it, so
 * preferences must be in place before that call. OpenPanel then makes the chooser refresh, and the
 * helpers reduce its labels, buttons and pictures to one index. Scheme indices run 0 Static, 1
 * Dynamic, 2 LookPad, 3 Gamepad throughout.
 */
#include "game/player/ControlScheme.h"
#include "app/run/TypeRegistration.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/TouchControls.h"
#include "game/level/UIController.h"
#include "game/player/ControllerChange.h"
#include "game/player/GamepadMenu.h"
#include "game/player/cf_LookSpeed.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace player_test {
namespace {

using engine::GameObject;
using Type = framework::TouchJoystick::Type;

// Handed to the HUD as its gamepad support. GamepadLayouts() doesn't compare against this text but
// against the name of the root object that appears, "GamepadLayout".
constexpr const char* kGamepadLayout = "gamepad-layout";

// The HUD as a level has it: the scheme applier beside UIController, the
// stick, both look pads, the sensitivity slider and the in-level panel
// (closed) with its four buttons, labels and pictures.
class ControlSchemeTest : public ::testing::Test {
protected:
    // PlayerPrefs gets a raw pointer while the fixture keeps ownership, so the destructor must
    // detach it before the store member is freed.
    ControlSchemeTest() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
    }
    ~ControlSchemeTest() override {
        // The listener volume is global, and the volume test changes it.
        engine::AudioListener::SetVolume(1.0f);
        engine::PlayerPrefs::Use(nullptr);
    }

    static GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent != nullptr ? parent->GetTransform() : nullptr);
    }

    // Builds the HUD inactive and wakes it as a scene load would, then runs
    // the level's first frame.
    void StartLevel() {
        hudObject = Make("HUD");
        // Inactive while it is put together, so no component wakes before the fields that refer to
        // the others are filled in.
        hudObject->SetActive(false);
        hud = hudObject->AddComponent<game::UIController>();
        hud->gamepadSupport = kGamepadLayout;
        touch = hudObject->AddComponent<framework::TouchInterface>();
        stick = Make("Stick", hudObject)->AddComponent<framework::TouchJoystick>();
        stick->SetJoystickType(Type::TouchPad); // a type no scheme sets: "unchanged" shows
        lookPad = Make("LookPad", hudObject);
        look = lookPad->AddComponent<framework::TouchLookPad>();
        smallLookPad = Make("SmallLookPad", hudObject);
        smallLook = smallLookPad->AddComponent<framework::TouchLookPad>();
        slider = Make("Sensitivity", hudObject)->AddComponent<engine::ui::Slider>();
        // These are the objects the gamepad switch hides and a touch scheme brings back.
        hud->gamepadControls = {stick->GetGameObject(), lookPad, smallLookPad};

        lookSpeed = hudObject->AddComponent<game::cf_LookSpeed>();
        lookSpeed->TouchController = stick;
        lookSpeed->look = look;
        lookSpeed->s_look = smallLook;
        lookSpeed->slider_sens = slider;
        lookSpeed->LookPad = lookPad;
        lookSpeed->smallLookPad = smallLookPad;

        panel = Make("Panel", hudObject);
        // The panel has its own active flag, so it stays closed when the HUD is activated below,
        // and the chooser first shows itself in OpenPanel.
        panel->SetActive(false);
        chooser = panel->AddComponent<game::ControllerChange>();
        chooser->TouchContoller = stick;
        chooser->lookspeed = lookSpeed;
        // The three lists run in parallel: entry i of each belongs to the same scheme. Button
        // names count from one, so index 2 is "Ver3Btn".
        for (int i = 0; i < 4; ++i) {
            GameObject* b = Make("Ver" + std::to_string(i + 1) + "Btn", panel);
            chooser->button.emplace_back(b->AddComponent<engine::ui::Button>());
            chooser->label.emplace_back(Make("Label", b)->AddComponent<engine::ui::Text>());
            chooser->mobileIcon.emplace_back(Make("Picture" + std::to_string(i), panel));
        }
        volume = Make("Volume", panel)->AddComponent<engine::ui::Slider>();
        chooser->volume = volume;

        hudObject->SetActive(true);
        runtime.Tick(1.0 / 60);
    }

    void OpenPanel() {
        // Switching off first gives a real activation even if the panel is already open, so the
        // chooser refreshes each time.
        panel->SetActive(false);
        panel->SetActive(true);
    }

    // The panel index lit by the highlight rule, or -1 when none is lit
    // (every label black, every button white).
    int Highlighted() const {
        // Only the chosen colours are tested, so any other colour counts as unlit. The checks
        // inside are non-fatal: with two entries lit the test fails but the last index is still
        // returned.
        int lit = -1;
        for (size_t i = 0; i < 4; ++i) {
            const bool white =
                chooser->label[i]->GetColor() == game::ControllerChange::kChosenLabel;
            const bool red =
                chooser->button[i]->GetNormalColor() == game::ControllerChange::kChosenButton;
            EXPECT_EQ(white, red) << "label and button " << i << " disagree";
            if (white) {
                EXPECT_EQ(lit, -1) << "two entries lit";
                lit = static_cast<int>(i);
            }
        }
        return lit;
    }

    // The one picture shown, -1 for none, -2 when more than one is.
    int ShownPicture() const {
        int shown = -1;
        for (size_t i = 0; i < 4; ++i) {
            if (chooser->mobileIcon[i]->ActiveSelf()) {
                // The first visible picture stores its index and a second turns it into -2, which
                // further ones keep. With pictures 0, 1 and 3 visible the value goes 0, -2, -2.
                shown = shown == -1 ? static_cast<int>(i) : -2;
            }
        }
        return shown;
    }

    static int GamepadLayouts() {
        int count = 0;
        // Only root objects are looked at, so a layout placed under another object would not be
        // counted.
        for (GameObject* root : engine::SceneManager::GetActiveScene().Roots()) {
            count += root->GetName() == "GamepadLayout" ? 1 : 0;
        }
        return count;
    }

    // Declared before the runtime, so it is destroyed after it.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    GameObject* hudObject = nullptr;
    game::UIController* hud = nullptr;
    framework::TouchInterface* touch = nullptr;
    framework::TouchJoystick* stick = nullptr;
    GameObject* lookPad = nullptr;
    GameObject* smallLookPad = nullptr;
    framework::TouchLookPad* look = nullptr;
    framework::TouchLookPad* smallLook = nullptr;
    engine::ui::Slider* slider = nullptr;
    engine::ui::Slider* volume = nullptr;
    game::cf_LookSpeed* lookSpeed = nullptr;
    GameObject* panel = nullptr;
    game::ControllerChange* chooser = nullptr;
};

// What a stored scheme does at level start (B) and what the panel shows
// for it when opened (D). The pads start both shown, so "unchanged" reads
// as both shown.
struct StoredSchemeCase {
    const char* name;
    // No value means the key is absent from the store, which differs from holding a text that
    // names no scheme.
    std::optional<std::string> stored;
    Type joystick;
    // The pad flags describe the scheme alone; the gamepad flag is applied on top in the checks.
    // The Gamepad case has both pads true, yet expects both hidden.
    bool fullPad;
    bool smallPad;
    bool gamepad;
    int highlighted; // -1: the panel lights nothing
};

TEST_F(ControlSchemeTest, StoredSchemeAtLevelStartAndOnThePanel) {
    // Absent and unknown values both leave the controls untouched but differ on the panel: absent
    // lights entry 0, while an unknown text lights none.
    const StoredSchemeCase cases[] = {
        {"absent: nothing applied, the panel shows Static", std::nullopt, Type::TouchPad, true,
         true, false, 0},
        {"Static", "Static", Type::Fixed, true, false, false, 0},
        {"Dynamic", "Dynamic", Type::Dynamic, true, false, false, 1},
        {"LookPad swaps the pads", "LookPad", Type::Fixed, false, true, false, 2},
        {"Gamepad", "Gamepad", Type::TouchPad, true, true, true, 3},
        {"the pause menu's own text is left alone", "Static Joystick", Type::TouchPad, true, true,
         false, -1},
        {"so is its other entry", "Dynamic Joystick", Type::TouchPad, true, true, false, -1},
    };
    for (const StoredSchemeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene, so no layout or HUD from the case before is counted, and
        // StartLevel can overwrite the fixture's pointers.
        runtime.ReplaceActiveScene("level", 5);
        engine::PlayerPrefs::DeleteAll();
        if (c.stored) {
            engine::PlayerPrefs::SetString(game::kControllerKey, *c.stored);
        }
        StartLevel();
        // TouchPad is what StartLevel put there, so seeing it again means no scheme set the stick.
        EXPECT_EQ(stick->JoystickType, c.joystick);
        // The gamepad switch hides the touch controls and turns touch off.
        EXPECT_EQ(lookPad->ActiveSelf(), c.fullPad && !c.gamepad);
        EXPECT_EQ(smallLookPad->ActiveSelf(), c.smallPad && !c.gamepad);
        EXPECT_EQ(touch->IsEnabled(), !c.gamepad);
        EXPECT_EQ(GamepadLayouts(), c.gamepad ? 1 : 0);

        for (auto& picture : chooser->mobileIcon) {
            picture->SetActive(true); // so that "left alone" is visible
        }
        OpenPanel();
        EXPECT_EQ(Highlighted(), c.highlighted);
        // All four pictures were just made visible. If the panel lights nothing it must leave them
        // so, which ShownPicture reports as -2; otherwise only the lit entry's picture may remain.
        EXPECT_EQ(ShownPicture(), c.highlighted == -1 ? -2 : c.highlighted);
        // Showing the panel stores nothing.
        EXPECT_EQ(engine::PlayerPrefs::HasKey(game::kControllerKey), c.stored.has_value());
    }
}

struct ButtonCase {
    // Used only to label failures; the click itself goes through the index.
    const char* id;
    const char* stored;
    Type joystick;
    bool fullPad;
    bool smallPad;
    int index;
};

TEST_F(ControlSchemeTest, SchemeButtonsChooseStoreAndApply) {
    const ButtonCase cases[] = {
        {"Ver1Btn", "Static", Type::Fixed, true, false, 0},
        {"Ver2Btn", "Dynamic", Type::Dynamic, true, false, 1},
        {"Ver3Btn", "LookPad", Type::Fixed, false, true, 2},
    };
    // One level serves all the cases, so each click also has to undo the one before: LookPad must
    // hide the full pad that Dynamic left visible.
    StartLevel();
    OpenPanel();
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.id);
        // Puts back a type no scheme sets, so the check below proves that this click set the
        // stick.
        stick->SetJoystickType(Type::TouchPad);
        ASSERT_TRUE(chooser->button[c.index]->Click());
        EXPECT_EQ(engine::PlayerPrefs::GetString(game::kControllerKey), c.stored);
        EXPECT_EQ(stick->JoystickType, c.joystick);
        EXPECT_EQ(lookPad->ActiveSelf(), c.fullPad);
        EXPECT_EQ(smallLookPad->ActiveSelf(), c.smallPad);
        EXPECT_EQ(Highlighted(), c.index);
        EXPECT_EQ(ShownPicture(), c.index);
    }
    // An id that is no scheme button only re-applies the stored scheme.
    stick->SetJoystickType(Type::TouchPad);
    // The last click stored LookPad, so applying it again turns the stick from TouchPad back to
    // Fixed and keeps entry 2 lit.
    chooser->ChangeController("Ver9Btn");
    EXPECT_EQ(engine::PlayerPrefs::GetString(game::kControllerKey), "LookPad");
    EXPECT_EQ(stick->JoystickType, Type::Fixed);
    EXPECT_EQ(Highlighted(), 2);
}

TEST_F(ControlSchemeTest, GamepadFromThePanelMakesOneLayoutAndTouchComesBack) {
    StartLevel();
    OpenPanel();
    // The choice asks the HUD twice (directly and through the applier).
    ASSERT_TRUE(chooser->button[3]->Click());
    EXPECT_EQ(engine::PlayerPrefs::GetString(game::kControllerKey), "Gamepad");
    EXPECT_EQ(GamepadLayouts(), 1);
    EXPECT_FALSE(touch->IsEnabled());
    EXPECT_FALSE(stick->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Highlighted(), 3);
    EXPECT_EQ(ShownPicture(), 3);
    // Choosing the gamepad again while it is active must not add a second layout.
    ASSERT_TRUE(chooser->button[3]->Click());
    EXPECT_EQ(GamepadLayouts(), 1);

    // Back to a touch scheme in the same level: the touch controls return.
    ASSERT_TRUE(chooser->button[0]->Click());
    EXPECT_TRUE(touch->IsEnabled());
    EXPECT_TRUE(stick->GetGameObject()->ActiveSelf());
    EXPECT_EQ(stick->JoystickType, Type::Fixed);
}

TEST_F(ControlSchemeTest, SensitivityIsStoredAppliedAndEchoed) {
    StartLevel();
    // An empty store: 0.3 is stored and applied, the slider shows 0.1, and
    // its echo rewrites nothing (0.1 × 3 is not exactly 0.3 in floats).
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(game::kSensitivityKey), 0.3f);
    // The slider holds a third of the sensitivity, 0.3 / 3, so it is compared with float
    // tolerance, while the stored and applied values must match exactly.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.1f);
    EXPECT_EQ(look->RotationSensitivity.x, 0.3f);
    EXPECT_EQ(smallLook->RotationSensitivity.y, 0.3f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(game::kControllerKey));

    // 0.5 × 3 = 1.5 is exact in floats, which allows plain equality here. One move must reach the
    // store, both axes of both pads and the applier's own field.
    slider->SetValue(0.5f);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(game::kSensitivityKey), 1.5f);
    for (const framework::TouchLookPad* pad : {look, smallLook}) {
        EXPECT_EQ(pad->RotationSensitivity.x, 1.5f);
        EXPECT_EQ(pad->RotationSensitivity.y, 1.5f);
    }
    EXPECT_EQ(lookSpeed->f_sensitivity, 1.5f);
}

TEST_F(ControlSchemeTest, StoredSensitivityKeepsItsValueAndTheFirstMoveCounts) {
    struct Case {
        const char* name;
        float stored;
    };
    // With 0.7 the slider lands near 0.233, and three times that need not give 0.7 back, so a
    // stored echo could shift the value. With 0 the slider doesn't move, so code that waits for an
    // echo to skip would wrongly swallow the player's first move.
    const Case cases[] = {
        {"the slider moves: its echo changes nothing", 0.7f},
        {"the slider already shows it: no echo, the first move still applies", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.ReplaceActiveScene("level", 5);
        // Written before StartLevel because the level reads it on waking. It also overwrites the
        // 0.75 left by the case before, so the store needs no clearing.
        engine::PlayerPrefs::SetFloat(game::kSensitivityKey, c.stored);
        StartLevel();
        EXPECT_EQ(engine::PlayerPrefs::GetFloat(game::kSensitivityKey), c.stored);
        EXPECT_EQ(look->RotationSensitivity.x, c.stored);
        // 0.25 differs from what the slider shows in both cases, so it counts as a move: 0.25 × 3
        // = 0.75.
        slider->SetValue(0.25f);
        EXPECT_EQ(engine::PlayerPrefs::GetFloat(game::kSensitivityKey), 0.75f);
        EXPECT_EQ(smallLook->RotationSensitivity.x, 0.75f);
    }
}

TEST_F(ControlSchemeTest, VolumeSliderSetsTheMasterVolumeWithoutStoringIt) {
    engine::AudioListener::SetVolume(0.8f);
    StartLevel();
    OpenPanel();
    EXPECT_FLOAT_EQ(volume->GetValue(), 0.8f);
    // Counted after the level and panel are up, so keys they store themselves, such as the default
    // sensitivity, don't affect the comparison.
    const size_t keys = engine::PlayerPrefs::Store().Entries().size();
    volume->SetValue(0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::GetVolume(), 0.25f);
    EXPECT_EQ(engine::PlayerPrefs::Store().Entries().size(), keys);
}

TEST_F(ControlSchemeTest, MenuToggleOnlyStoresTheGamepadChoice) {
    GameObject* menu = Make("GamepadToggle");
    auto* toggle = menu->AddComponent<engine::ui::Toggle>();
    // Added after the toggle on the same object, and no frame runs before the first switch, so it
    // has to react from the moment it is added. There is no HUD here; the store alone shows the
    // result.
    menu->AddComponent<game::GamepadMenu>();
    toggle->SetIsOn(true);
    EXPECT_EQ(engine::PlayerPrefs::GetString(game::kControllerKey), "Gamepad");
    // Switching off stores Static outright; it doesn't bring back whichever touch scheme was
    // stored earlier.
    toggle->SetIsOn(false);
    EXPECT_EQ(engine::PlayerPrefs::GetString(game::kControllerKey), "Static");
}

} // namespace
} // namespace player_test
