/*
 * Plays the menu scene from outside, as a player would: preferences are seeded, the scene is
 * loaded, and taps by path alternate with frames until the expected objects or scene appear. A
 * simulated finger feeds the input system, and the press tracker turns the resulting pointer state
 * into widget presses. Preferences, language, pause flag and scene manager are shared by the whole
 * process, so the fixture sets them up before a test and undoes them afterwards.
 */
#include "app/run/HeadlessRunner.h"
#include "app/run/TypeRegistration.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRect.h"
#include "framework/GlobalPause.h"
#include "framework/Scheduler.h"
#include "game/menu/MenuLogic.h"
#include "platform/LocalizationService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace menu_test {
namespace {

using engine::GameObject;

// A finger for the test: where it is and whether it touches.
class Finger final : public engine::InputSource {
public:
    // Reports whatever the two fields hold at the time of the call, so a test moves the finger by
    // assigning them and then running a frame.
    void Feed(engine::InputFeed& feed) override { feed.SetPointer(position, down); }
    engine::Vector2 position{0, 0};
    bool down = false;
};

// The menu scene of the content played headless, tapped at screen
// positions as a player taps it; presses reach the widgets the way the
// headless runner hands them over.
class MenuScenario : public ::testing::Test {
protected:
    MenuScenario() {
        // The store goes in before anything that may read preferences, so each test starts from an
        // empty set of them.
        engine::PlayerPrefs::Use(store.get());
        platform::LocalizationService::Reset();
        input.AddSource(&finger);
        app::RegisterAllTypes();
        engine::SceneManager::LoadBuildList();
    }
    ~MenuScenario() override {
        // Members are destroyed in reverse order, so finger dies before input; removing the source
        // here keeps input from holding a pointer to a dead object.
        input.RemoveSource(&finger);
        framework::GlobalPause::Set(false);
        platform::LocalizationService::Reset();
        engine::SceneManager::Reset();
        // The store member is freed after this body ends, so the global preferences must let go of
        // it first.
        engine::PlayerPrefs::Use(nullptr);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(1.0 / 60.0);
            // Presses are updated after the tick, from the pointer state that the tick leaves
            // behind.
            presses.Update(engine::Input::GetPointerPosition(), engine::Input::GetPointer(),
                           kScreen);
        }
    }

    // Taps the middle of what the player sees of path; false when it is
    // not on screen.
    bool Tap(const std::string& path) {
        GameObject* object = GameObject::Find(path);
        if (object == nullptr || !object->ActiveInHierarchy()) {
            ADD_FAILURE() << path << " is not shown";
            return false;
        }
        // The centre is worked out at the moment of the tap, so a card that has slid since the
        // last one is hit where it stands now.
        finger.position = engine::ui::ComputeScreenRect(*object, kScreen).Center();
        finger.down = true;
        // A change of down is noticed when a frame runs, so both the press and the release need at
        // least one frame of their own.
        Frames(2);
        finger.down = false;
        Frames(2);
        return true;
    }

    static bool Shown(const char* path) {
        GameObject* object = GameObject::Find(path);
        // A path without an object and an object under an inactive parent both count as not shown.
        return object != nullptr && object->ActiveInHierarchy();
    }

    static constexpr engine::Vector2 kScreen{app::kHeadlessScreenWidth, app::kHeadlessScreenHeight};
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    engine::InputSystem input;
    framework::Scheduler scheduler;
    Finger finger;
    engine::ui::PointerPresses presses;
};

TEST_F(MenuScenario, FirstLaunchRoadLeadsFromTheLanguagePanelThroughTheComicsToTheIntro) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetBuildIndex(), 0);
    Frames(2);
    EXPECT_TRUE(Shown("/Menu/FirstLaunch/Language"));
    EXPECT_FALSE(Shown("/Menu/FirstLaunch/Language/Continue"));
    EXPECT_FALSE(Shown("/Menu/FirstLaunch/Comics"));

    ASSERT_TRUE(Tap("/Menu/FirstLaunch/Language/French"));
    EXPECT_EQ(platform::LocalizationService::Instance().CurrentLanguage(), "French");
    EXPECT_TRUE(Shown("/Menu/FirstLaunch/Language/Continue"));

    ASSERT_TRUE(Tap("/Menu/FirstLaunch/Language/Continue"));
    EXPECT_TRUE(Shown("/Menu/FirstLaunch/Comics"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("firstStart"), 1);

    // Page through to the end: the last turn loads the introductory level.
    for (int page = 0; page < 7 && engine::SceneManager::GetActiveScene().GetBuildIndex() == 0;
         ++page) {
        ASSERT_TRUE(Tap("/Menu/FirstLaunch/Comics/Next"));
        // Half a second passes before the scene is checked again, and the check comes before the
        // next tap, so Next is not looked for once the menu has gone.
        Frames(30);
    }
    Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "intro");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ShowComics"), 1);

    // A second launch opens the menu itself.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    Frames(2);
    EXPECT_FALSE(Shown("/Menu/FirstLaunch"));
    EXPECT_TRUE(Shown("/Menu/Play"));
}

TEST_F(MenuScenario, ABestTimeOnRoofsLightsItsCardAndOpensTheNext) {
    // ShowComics alone gets past the first-launch screens. Roof marks the level as finished and
    // the two times make 1:20, which earns all three stars.
    engine::PlayerPrefs::SetInt("ShowComics", 1);
    engine::PlayerPrefs::SetInt("Roof", 1);
    engine::PlayerPrefs::SetFloat("level1time", 1);
    engine::PlayerPrefs::SetFloat("level1time_s", 20);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    Frames(2);
    game::MenuLogic* menu = game::MenuLogic::instance.Get();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Time slot 1 belongs to card 5, because slots run four behind the card numbers.
        const std::string star = "/Menu/Cards/Card5/Stars/Star" + std::to_string(i);
        EXPECT_TRUE(GameObject::Find(star)->GetComponent<engine::ui::Image>()->IsEnabled()) << star;
    }
    EXPECT_TRUE(menu->officeOpen);

    // Five steps from card 1 end on card 6.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Tap("/Menu/Next"));
        Frames(20);
    }
    EXPECT_EQ(menu->currentState, 6);
    EXPECT_EQ(menu->loadlevel, 6);
    EXPECT_FALSE(Shown("/Menu/Tip")) << "card 6 is open";
    // Office is made: its card is not shown as coming soon.
    EXPECT_FALSE(Shown("/Menu/Cards/Card6/ComingSoon"));

    // Back one card to Roofs, whose level exists: play loads it.
    ASSERT_TRUE(Tap("/Menu/Prev"));
    Frames(20);
    EXPECT_EQ(menu->loadlevel, 5);
    // The press is made by hand with one frame down and one up, shorter than Tap, so that the
    // loading screen can be checked before the level replaces it.
    finger.position =
        engine::ui::ComputeScreenRect(*GameObject::Find("/Menu/Play"), kScreen).Center();
    finger.down = true;
    Frames(1);
    finger.down = false;
    Frames(1);
    EXPECT_TRUE(Shown("/Menu/LoadingScreen"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("Mode"), "single");
    Frames(4);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "level1");
}

} // namespace
} // namespace menu_test
