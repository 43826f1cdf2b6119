/*
 * Checks that Escape works the pause menu of the real level HUD, and that the help tips switch
 * reaches the HUD. A test first calls Script, which turns a list of press frames into an input
 * timeline, connects it as a device and creates the HUD. It then advances to chosen frame numbers
 * with TickTo and looks at which windows are visible. Checks fall a few frames before or after a
 * press, so they do not depend on the exact frame that handles it.
 */
#include "LevelFixture.h"

#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Time.h"
#include "engine/ui/Toggle.h"
#include "framework/GlobalPause.h"
#include "framework/SimpleHud.h"
#include "game/level/PauseMenu.h"

namespace level_test {
namespace {

// The level HUD from content with Escape pressed by a scripted device, as
// the window feeds the key and the gamepad's Start.
class PauseOnBackKeyTest : public ::testing::Test {
protected:
    PauseOnBackKeyTest() {
        engine::PlayerPrefs::Use(store.get());
        app::RegisterAllTypes();
    }
    ~PauseOnBackKeyTest() override {
        // The pause flag is global, so a test that ends or fails while paused would otherwise pass
        // it on to the next one.
        framework::GlobalPause::Set(false);
        engine::PlayerPrefs::Use(nullptr);
    }

    // Escape goes down on each of the given frames and up on the next one.
    void Script(std::initializer_list<int> pressFrames) {
        // Builds a JSON array with two entries per press: for 10, down at frame 10 and up at frame
        // 11. Each pair ends in a comma, and the last comma is replaced by the closing bracket, so
        // the list must hold at least one frame.
        std::string text = "[";
        for (int frame : pressFrames) {
            text += "{\"frame\": " + std::to_string(frame) +
                    ", \"buttons\": {\"Escape\": true}}, {\"frame\": " + std::to_string(frame + 1) +
                    ", \"buttons\": {\"Escape\": false}},";
        }
        text.back() = ']';
        std::string error;
        ASSERT_TRUE(engine::InputTimeline::Parse(text, "test", timeline, error)) << error;
        scripted = std::make_unique<engine::ScriptedInputDevice>(timeline);
        input.AddSource(scripted.get());
        hud = engine::SceneLoader::InstantiateTemplate("level-hud");
        ASSERT_NE(hud, nullptr);
    }
    // Frame numbers are absolute, matching those in the script. Asking for a frame already reached
    // does nothing.
    void TickTo(int frame) {
        while (engine::Time::GetFrameCount() < frame) {
            runtime.Tick(kFrame);
        }
    }
    bool Shown(const char* path) const {
        const GameObject* o = GameObject::Find(std::string("/HUD/") + path);
        // Activity in the hierarchy is what counts, so a panel that is on but has a hidden parent
        // is not shown.
        return o != nullptr && o->ActiveInHierarchy();
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    engine::InputSystem input;
    framework::Scheduler scheduler;
    engine::InputTimeline timeline;
    std::unique_ptr<engine::ScriptedInputDevice> scripted;
    GameObject* hud = nullptr;
};

TEST_F(PauseOnBackKeyTest, EscapePausesAndTheNextPressResumes) {
    Script({10, 20});
    TickTo(9);
    ASSERT_FALSE(Shown("PauseWindow"));
    ASSERT_TRUE(Shown("Controls"));
    // Frame 12 is past both the press at 10 and the release at 11, so neither edge may toggle the
    // menu twice.
    TickTo(12);
    EXPECT_TRUE(Shown("PauseWindow"));
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_TRUE(framework::GlobalPause::Get());
    TickTo(18);
    EXPECT_TRUE(Shown("PauseWindow")) << "holding or releasing the key changes nothing";
    TickTo(22);
    EXPECT_FALSE(Shown("PauseWindow"));
    EXPECT_TRUE(Shown("Controls"));
    EXPECT_FALSE(framework::GlobalPause::Get());
}

TEST_F(PauseOnBackKeyTest, FromTheOptionsPanelEscapeGoesBackOnePanelAtATime) {
    Script({10, 20, 30, 40});
    TickTo(12);
    auto* menu = hud->GetComponent<game::PauseMenu>();
    // From the open menu this goes two levels deeper, to the options and then the customise panel.
    // The three remaining presses must undo one level each, and only the last one ends the pause.
    menu->OpenSettinga();
    menu->OpenCustomPanel();
    ASSERT_TRUE(Shown("Customise"));
    TickTo(22);
    EXPECT_FALSE(Shown("Customise"));
    EXPECT_TRUE(Shown("Options"));
    TickTo(32);
    EXPECT_FALSE(Shown("Options"));
    EXPECT_TRUE(Shown("PauseWindow"));
    EXPECT_TRUE(framework::GlobalPause::Get());
    TickTo(42);
    EXPECT_FALSE(Shown("PauseWindow"));
    EXPECT_FALSE(framework::GlobalPause::Get());
}

TEST_F(PauseOnBackKeyTest, IgnoredOverTheResultsAndTheDeathScreen) {
    Script({10, 20, 30});
    // Each round covers one press: frames 8 to 12 hold the press at 10, and 18 to 22 the one at
    // 20. The window is up only for that span, which leaves the press at 30 with nothing in its
    // way.
    int frame = 8;
    for (const char* window : {"EndWindow", "DieScreen"}) {
        SCOPED_TRACE(window);
        TickTo(frame);
        GameObject* shown = GameObject::Find(std::string("/HUD/") + window);
        ASSERT_NE(shown, nullptr);
        shown->SetActive(true);
        TickTo(frame + 4);
        EXPECT_FALSE(Shown("PauseWindow"));
        EXPECT_FALSE(framework::GlobalPause::Get());
        shown->SetActive(false);
        frame += 10;
    }
    TickTo(32);
    EXPECT_TRUE(Shown("PauseWindow")) << "the key works again once they are gone";
}

// The pause menu's "Help tips" switch reaches the HUD's tips flag, which
// the window reads to draw the level's hints or not.
TEST_F(PauseOnBackKeyTest, HelpTipsSwitchTurnsTheHintsOffAndOn) {
    Script({100}); // no Escape before the end
    TickTo(2);
    auto* toggle = hud->GetTransform()->Find("Options/HelpTips");
    ASSERT_NE(toggle, nullptr);
    // The argument includes inactive objects, which is needed because the options panel is still
    // closed at this point.
    auto* control = toggle->GetGameObject()->GetComponentInChildren<engine::ui::Toggle>(true);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(framework::SimpleHud::TipsShown());
    ASSERT_NE(hud->GetComponent<game::PauseMenu>()->SimpleHUD.Get(), nullptr);
    hud->GetTransform()->Find("Options")->GetGameObject()->SetActive(true); // as the menu opens it
    // A frame with the panel open lets the switch wake and connect before its value changes.
    TickTo(3);
    control->SetIsOn(false);
    TickTo(4);
    EXPECT_FALSE(framework::SimpleHud::TipsShown());
    control->SetIsOn(true);
    TickTo(5);
    EXPECT_TRUE(framework::SimpleHud::TipsShown());
}

} // namespace
} // namespace level_test
