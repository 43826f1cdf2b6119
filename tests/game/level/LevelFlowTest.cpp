/*
 * Exercises what surrounds a run: the countdown, the pause menu, the choice of the next scene, the
 * stored control scheme and the comics. The fixture adds a countdown and a pause menu to the built
 * level by hand. The tests then advance it in frames, 60 to the second, and read back the label,
 * the manager's stop flag, window states and preferences. Components that read their settings on
 * waking are built on inactive objects, filled in and only then activated.
 */
#include "LevelFixture.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "framework/TouchControls.h"
#include "game/level/ComicsManager.h"
#include "game/level/LevelControl.h"
#include "game/level/LevelScenes.h"
#include "game/level/PauseMenu.h"
#include "game/level/StartGame.h"

namespace level_test {
namespace {

class LevelFlowTest : public LevelFixture {
protected:
    void SetUp() override {
        engine::PlayerPrefs::SetInt("ChRoof", 1);
        engine::PlayerPrefs::SetString("Mode", "single");
        BuildLevel();
        menuWindow = Make("Menu", hudObject, false);
        // The countdown sits under the control window, which the pause menu hides. Opening the
        // menu therefore deactivates the countdown too, and closing it wakes the countdown again.
        countdownObject = Make("Countdown", controlWindow);
        countdown = countdownObject->AddComponent<game::StartGame>();
        countdownLabel = countdownObject->AddComponent<engine::ui::Text>();
        jumpButton = Make("Jump", controlWindow);
        countdown->controls.emplace_back(jumpButton);
        pause = hudObject->AddComponent<game::PauseMenu>();
        pause->Menu = menuWindow;
        pause->UI = controlWindow;
        // One frame lets the countdown begin, so each test starts with "3" on the label and the
        // jump button already hidden.
        Frames(1);
    }

    std::string Label() const { return countdownLabel->GetText(); }

    GameObject* menuWindow = nullptr;
    GameObject* countdownObject = nullptr;
    game::StartGame* countdown = nullptr;
    engine::ui::Text* countdownLabel = nullptr;
    GameObject* jumpButton = nullptr;
    game::PauseMenu* pause = nullptr;
};

TEST_F(LevelFlowTest, CountdownStartsTheRunAfterFourSeconds) {
    const char* expected[] = {"3", "2", "1", "开始"};
    EXPECT_FALSE(jumpButton->ActiveSelf());
    for (const char* step : expected) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Label(), step);
        EXPECT_TRUE(manager->stop);
        // Each label stays up for 60 frames, one second, and the run stays stopped through all
        // four, the last one ("start") included.
        Frames(60);
    }
    // The four labels take 240 frames. These two extra ones leave room for the last step to
    // release the run and for the countdown object to go.
    Frames(2);
    EXPECT_FALSE(manager->stop);
    EXPECT_TRUE(jumpButton->ActiveSelf());
    EXPECT_EQ(GameObject::Find("Countdown"), nullptr);
    EXPECT_EQ(game::StartGame::Instance.Get(), nullptr);
}

TEST_F(LevelFlowTest, PauseDuringTheCountdownStartsItAgain) {
    // After 1.5 seconds the label is in its second step, so a countdown that merely resumed would
    // differ visibly from one that restarted.
    Frames(90);
    EXPECT_EQ(Label(), "2");
    pause->ToggleMenu();
    EXPECT_TRUE(menuWindow->ActiveSelf());
    EXPECT_FALSE(controlWindow->ActiveSelf());
    EXPECT_TRUE(engine::Time::IsPaused());
    // Ten seconds' worth of frames pass behind the menu. None of them may count towards the
    // countdown.
    Frames(600);
    pause->ToggleMenu();
    EXPECT_FALSE(engine::Time::IsPaused());
    EXPECT_TRUE(controlWindow->ActiveSelf());
    // No frame runs between closing the menu and this check, so the label must be reset as the
    // control window comes back.
    EXPECT_EQ(Label(), "3");
    // These 210 frames are 3.5 seconds. Had the 1.5 seconds before the pause been kept, the total
    // of 5 would have passed the 4-second mark and the run would be going. Only after 32 more, 242
    // in all, may it start.
    Frames(60 * 3 + 30);
    EXPECT_TRUE(manager->stop);
    Frames(32);
    EXPECT_FALSE(manager->stop);
}

TEST_F(LevelFlowTest, PauseInARoomKeepsTimeRunning) {
    // The mode changes after the pause menu was created, so the check holds only if the menu reads
    // the mode when it is toggled.
    engine::PlayerPrefs::SetString("Mode", "network");
    pause->ToggleMenu();
    EXPECT_TRUE(menuWindow->ActiveSelf());
    EXPECT_FALSE(engine::Time::IsPaused());
}

TEST(LevelScenesTest, NextSceneRule) {
    const struct {
        int from;
        // Only scene 1 jumps ahead, to 5. The other cases go to the next index, such as 7 to 8.
        int to;
    } cases[] = {{1, 5}, {7, 8}, {5, 6}, {0, 1}, {4, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(game::NextSceneIndex(c.from), c.to) << "from " << c.from;
    }
}

TEST_F(LevelFlowTest, JoystickTypeFromTheStoredScheme) {
    using Type = framework::TouchJoystick::Type;
    // In the first three rows the designed type differs from the expected one, so a menu that
    // leaves the stick alone fails. In the last row they are equal, because an unknown value must
    // change nothing.
    const struct {
        const char* name;
        const char* stored; // nullptr: absent
        Type designed;
        Type expected;
    } cases[] = {
        {"absent means static", nullptr, Type::Dynamic, Type::Fixed},
        {"static", "Static Joystick", Type::Dynamic, Type::Fixed},
        {"dynamic", "Dynamic Joystick", Type::Fixed, Type::Dynamic},
        {"another value keeps the design", "LookPad", Type::TouchPad, Type::TouchPad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The value stored by the previous case would otherwise carry over, and the first case
        // needs the key to be missing.
        engine::PlayerPrefs::DeleteKey("Controller");
        if (c.stored != nullptr) {
            engine::PlayerPrefs::SetString("Controller", c.stored);
        }
        GameObject* stickObject = Make("Stick");
        auto* stick = stickObject->AddComponent<framework::TouchJoystick>();
        stick->JoystickType = c.designed;
        // The holder stays inactive until the stick is assigned, since the scheme is applied to it
        // as the menu wakes.
        GameObject* menuObject = Make("PauseHolder", nullptr, false);
        auto* menu = menuObject->AddComponent<game::PauseMenu>();
        menu->TouchController = stick;
        menuObject->SetActive(true);
        EXPECT_EQ(stick->JoystickType, c.expected);
        engine::Object::Destroy(stickObject);
        engine::Object::Destroy(menuObject);
        Frames(1);
    }
}

TEST_F(LevelFlowTest, ControllerDropdownAndTogglesThroughLevelControls) {
    GameObject* stickObject = Make("Stick");
    auto* stick = stickObject->AddComponent<framework::TouchJoystick>();
    auto* pad = stickObject->AddComponent<framework::TouchLookPad>();
    pause->TouchController = stick;
    pause->TouchLookPad = pad;
    pause->m_AutoPitchSpeed = 0.0f; // as designed: no auto pitch

    GameObject* scheme = Make("Scheme", menuWindow);
    auto* dropdown = scheme->AddComponent<engine::ui::Dropdown>();
    // The order matters: the entry numbers below index this list, and the chosen caption is the
    // very text stored under "Controller".
    dropdown->SetOptions({"Static Joystick", "Dynamic Joystick", "Touch Pad"});
    auto* control = scheme->AddComponent<game::LevelControl>();
    control->target = hudObject;
    // The operation is chosen by name and acts on the target, here the HUD object that holds the
    // pause menu.
    control->operation = "ChangeControllerType";

    GameObject* pitch = Make("Pitch", menuWindow);
    auto* toggle = pitch->AddComponent<engine::ui::Toggle>();
    auto* pitchControl = pitch->AddComponent<game::LevelControl>();
    pitchControl->target = hudObject;
    pitchControl->operation = "AutoPitchToggle";
    // Controls connect when they wake; these were built on an inactive parent.
    menuWindow->SetActive(true);

    using Type = framework::TouchJoystick::Type;
    const struct {
        int entry;
        // Entry 0 comes last, when the stick is a touch pad, so its check for Fixed cannot pass on
        // a leftover value.
        Type type;
    } entries[] = {{1, Type::Dynamic}, {2, Type::TouchPad}, {0, Type::Fixed}};
    for (const auto& e : entries) {
        ASSERT_TRUE(dropdown->Select(e.entry));
        EXPECT_EQ(stick->JoystickType, e.type);
        EXPECT_EQ(engine::PlayerPrefs::GetString("Controller"), dropdown->GetCaption());
    }

    ASSERT_TRUE(toggle->Press());
    // With a designed speed of 0, switching on would have no effect, so the fallback speed is
    // used. The second press goes back to 0, and once the design says 1.5 the third press uses
    // that instead.
    EXPECT_EQ(pad->AutoPitchSpeed, game::PauseMenu::kFallbackAutoPitchSpeed);
    ASSERT_TRUE(toggle->Press());
    EXPECT_EQ(pad->AutoPitchSpeed, 0.0f);
    pause->m_AutoPitchSpeed = 1.5f;
    ASSERT_TRUE(toggle->Press());
    EXPECT_EQ(pad->AutoPitchSpeed, 1.5f);
}

TEST_F(LevelFlowTest, UnknownOperationIsReported) {
    engine::LogCapture log;
    GameObject* object = Make("Broken", nullptr, false);
    // The bad name is set while the object is inactive, so the report comes from waking it, with
    // the log capture already listening.
    object->AddComponent<game::LevelControl>()->operation = "Explode";
    object->SetActive(true);
    EXPECT_TRUE(log.Contains("unknown level operation 'Explode'"));
}

TEST_F(LevelFlowTest, ComicsEndAtPageSix) {
    GameObject* comicsObject = Make("Comics", nullptr, false);
    auto* comics = comicsObject->AddComponent<game::ComicsManager>();
    GameObject* loading = Make("Loading", nullptr, false);
    comics->loadingScreen = loading;
    comicsObject->SetActive(true);
    for (int page = 0; page < game::ComicsManager::kLastPage; ++page) {
        comics->NextPage();
        comics->ChangeSprite();
    }
    EXPECT_EQ(comics->curpage, 6);
    // Arriving at the last page stores nothing. Only the step beyond it marks the comics as seen
    // and brings up the loading screen.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ShowComics"));
    comics->NextPage();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ShowComics"), 1);
    EXPECT_TRUE(loading->ActiveSelf());
}

} // namespace
} // namespace level_test
