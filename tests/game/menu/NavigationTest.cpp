/*
 * Tests menu components one at a time by calling their methods directly on objects built in code,
 * without tapping through a loaded scene. Time passes just when a test runs frames, at sixty to
 * the second, so durations here are frame counts. Objects whose start-up depends on their
 * references are made inactive, wired, and then activated. Preferences and the language service
 * outlive a single component, which lets a test imitate a restart.
 */
#include "MenuFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/menu/ChangeSprite.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/Localize.h"
#include "game/menu/MenuPanels.h"
#include "game/menu/SwipeScript.h"
#include "platform/LocalizationService.h"

namespace menu_test {
namespace {

using Phase = game::SwipeScript::TouchPhase;

class SwipeTest : public MenuFixture {
protected:
    void SetUp() override {
        // Without this flag the first-launch screens would lie over the cards, and swipes are
        // ignored while they do.
        engine::PlayerPrefs::SetInt("ShowComics", 1);
        BuildMenu();
        swipe = root->AddComponent<game::SwipeScript>();
        swipe->logic = menu;
        Frames(60);
        // The name follows the finger: moving left goes on to the next card, here from 1 to 2, and
        // MoveRight goes back.
        menu->MoveLeft(); // card 2, so both directions can move
    }
    game::SwipeScript* swipe = nullptr;
};

TEST_F(SwipeTest, SwipeTable) {
    struct Case {
        const char* name;
        engine::Vector2 d;
        int frames;
        int cardAfter;
    };
    // The rows close in on the limits: 24 frames are 0.4 s and pass while 30 are 0.5 s and fail;
    // 60 px pass and 50 px fail. The swipe (-40, 45) is about 60.2 px long, so length alone does
    // not refuse it, but its vertical part is the larger.
    const Case cases[] = {
        {"60 px left in 0.4 s advances", {-60, 0}, 24, 3},
        {"60 px right in 0.4 s goes back", {60, 0}, 24, 1},
        {"taking 0.5 s is too slow", {-60, 0}, 30, 2},
        {"50 px is too short", {-50, 0}, 12, 2},
        {"(-40, 45) is vertical", {-40, 45}, 12, 2},
        {"a tap", {0, 0}, 6, 2},
    };
    for (const Case& c : cases) {
        // Back on card 2 each time.
        while (menu->currentState > 2) {
            menu->MoveRight();
        }
        while (menu->currentState < 2) {
            menu->MoveLeft();
        }
        const engine::Vector2 start{640, 360};
        swipe->OnTouch(Phase::Began, start);
        // These frames are the whole duration of the swipe, since Moved and Ended follow without
        // another frame between them.
        Frames(c.frames);
        swipe->OnTouch(Phase::Moved, start + c.d * 0.5f);
        swipe->OnTouch(Phase::Ended, start + c.d);
        EXPECT_EQ(menu->currentState, c.cardAfter) << c.name;
    }
}

TEST_F(SwipeTest, ACancelledTouchOrAnEndWithoutABeginningDoesNothing) {
    swipe->OnTouch(Phase::Began, {640, 360});
    swipe->OnTouch(Phase::Canceled, {600, 360});
    // This end lies 140 px left of the start, far enough for a swipe if the cancel had not dropped
    // the start.
    swipe->OnTouch(Phase::Ended, {500, 360});
    EXPECT_EQ(menu->currentState, 2);
}

TEST_F(SwipeTest, NoSwipeWhileTheFirstLaunchScreensCoverTheCards) {
    // The touch below is the same 140 px to the left, so the open comics screen is what holds the
    // card at 2.
    menu->comicsScreen->SetActive(true);
    swipe->OnTouch(Phase::Began, {640, 360});
    swipe->OnTouch(Phase::Ended, {500, 360});
    EXPECT_EQ(menu->currentState, 2);
}

TEST_F(MenuFixture, ActivateMenuShowsItsObjectAfter21SecondsOfGameTime) {
    GameObject* shown = Make("Later", nullptr, false);
    auto* activate = Make("Activate")->AddComponent<game::ActivateMenu>();
    activate->Menu = shown;
    // 21 seconds are 1260 frames. The test stops at 1259 and then runs one more, so the countdown
    // may not drift by even a frame over that length.
    Frames(60 * 21 - 1);
    EXPECT_FALSE(shown->ActiveSelf())
        << "at " << engine::Time::GetTime() << " s, " << activate->Timer << " left";
    Frames(1);
    EXPECT_TRUE(shown->ActiveSelf())
        << "at " << engine::Time::GetTime() << " s, " << activate->Timer << " left";
    EXPECT_FALSE(activate->On);
    // Hiding the object again shows whether the component would bring it back; with On cleared, it
    // stays hidden.
    shown->SetActive(false);
    Frames(10);
    EXPECT_FALSE(shown->ActiveSelf()) << "counts once";
}

TEST_F(MenuFixture, APausedGameHoldsActivateMenu) {
    GameObject* shown = Make("Later", nullptr, false);
    auto* activate = Make("Activate")->AddComponent<game::ActivateMenu>();
    activate->Menu = shown;
    activate->Timer = 1.0f;
    Frames(30);
    framework::GlobalPause::Set(true);
    // Half of the one-second timer is left here, so 120 frames would be ample to finish it if the
    // pause did not hold it.
    Frames(120);
    EXPECT_FALSE(shown->ActiveSelf());
    framework::GlobalPause::Set(false);
    // Thirty frames remain on the timer, and one more allows for rounding in the countdown.
    Frames(31);
    EXPECT_TRUE(shown->ActiveSelf());
}

TEST_F(MenuFixture, MapChooserTable) {
    auto* chooser = Make("Maps")->AddComponent<game::ChangeSprite>();
    auto* preview = Make("Preview")->AddComponent<engine::ui::Image>();
    chooser->source = preview;
    chooser->sunset = "map-sunset";
    chooser->roof = "map-roof";
    chooser->escape = "map-escape";
    chooser->ChangeSpr(5);
    EXPECT_EQ(chooser->SceneNameGame, "NightRoof");
    EXPECT_EQ(preview->GetSprite(), "map-sunset");
    // Valid entries run from 0 to 13, so 14 and -1 lie just outside at either end, and the choice
    // made by entry 5 must survive both.
    chooser->ChangeSpr(14);
    chooser->ChangeSpr(-1);
    EXPECT_EQ(chooser->SceneNameGame, "NightRoof") << "outside the table: nothing";
    EXPECT_EQ(preview->GetSprite(), "map-sunset");
    chooser->ChangeSpr(0);
    EXPECT_EQ(chooser->SceneNameGame, "level1");
    chooser->ChangeSpr(13);
    EXPECT_EQ(preview->GetSprite(), "map-escape");
    // The position in this array is the entry number, so order matters. The loop reads up to
    // kMapCount, which therefore may not exceed the fourteen names listed.
    const char* scenes[] = {"level1",    "area",    "area2",        "Towers",  "Office",
                            "NightRoof", "Street",  "Chamber",      "Storage", "MainStreet",
                            "Parking",   "Roofs_2", "Constraction", "Escape"};
    for (int i = 0; i < game::ChangeSprite::kMapCount; ++i) {
        EXPECT_EQ(game::ChangeSprite::SceneOfEntry(i), scenes[i]) << i;
    }
}

TEST_F(MenuFixture, UIRemoveLeavesItsParentAndMainCanvasManageIsFound) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    child->AddComponent<game::UIRemove>();
    // The child leaves its parent during a frame, not at the moment the component is added.
    Frames(1);
    EXPECT_EQ(child->GetTransform()->GetParent(), nullptr);

    GameObject* lobby = Make("Lobby");
    // Made inactive so that the lobby canvas is already assigned when the component wakes up and
    // becomes the Instance.
    auto* manage = Make("Main", nullptr, false)->AddComponent<game::MainCanvasManage>();
    manage->_lobbyCanvas = lobby;
    manage->GetGameObject()->SetActive(true);
    ASSERT_EQ(game::MainCanvasManage::Instance.Get(), manage);
    EXPECT_EQ(game::MainCanvasManage::Instance->LobbyCanvas(), lobby);
}

class LocalizeTest : public MenuFixture {
protected:
    void SetUp() override {
        // The service keeps its language between tests, so it is reset on both sides of each one.
        platform::LocalizationService::Reset();
        // The group stays inactive while its parts are wired, so Localize does not start with
        // empty references. Its children are active in themselves but not shown until the group
        // is.
        group = Make("FirstLaunch", nullptr, false);
        panelObject = Make("Language", group);
        continueButton = Make("Continue", panelObject, false);
        chosen = Make("Chosen", panelObject)->AddComponent<engine::ui::Text>();
        comics = Make("Comics", group, false);
        localize = group->AddComponent<game::Localize>();
        localize->btn = continueButton;
        localize->txt = chosen;
        localize->uiComics = comics;
        localize->panel = panelObject;
        group->SetActive(true);
    }
    void TearDown() override { platform::LocalizationService::Reset(); }

    GameObject* group = nullptr;
    GameObject* panelObject = nullptr;
    GameObject* continueButton = nullptr;
    GameObject* comics = nullptr;
    engine::ui::Text* chosen = nullptr;
    game::Localize* localize = nullptr;
};

TEST_F(LocalizeTest, FirstLaunchChoiceShowsContinueThenTheComics) {
    EXPECT_EQ(platform::LocalizationService::Instance().CurrentLanguage(), "ChineseSimplified");
    EXPECT_FALSE(continueButton->ActiveSelf());
    // TextLang takes the name to display and ChangeLang the key to store, which differ here:
    // Français on screen, French in the preferences.
    localize->TextLang("Français");
    localize->ChangeLang("French");
    EXPECT_EQ(chosen->GetText(), "Français");
    EXPECT_TRUE(continueButton->ActiveSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetString("localization"), "French");
    platform::LocalizationService::Reset(); // a restart keeps French
    EXPECT_EQ(platform::LocalizationService::Instance().CurrentLanguage(), "French");

    localize->StartTutorial();
    EXPECT_TRUE(comics->ActiveSelf());
    EXPECT_FALSE(panelObject->ActiveSelf());
    // The group has to stay active because the comics are its child and would disappear with it.
    EXPECT_TRUE(group->ActiveSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("firstStart"), 1);
}

TEST_F(LocalizeTest, FromTheOptionsTheContinueButtonClosesThePanel) {
    // Opening from the options changes what StartTutorial does: it closes the whole group, shows
    // no comics and leaves firstStart unwritten.
    localize->OpenFromSettings();
    localize->ChangeLang("German");
    localize->StartTutorial();
    EXPECT_FALSE(group->ActiveSelf());
    EXPECT_FALSE(comics->ActiveSelf());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("firstStart"));
}

TEST_F(MenuFixture, LoadAsynsLoadsTheIntroductoryLevel) {
    Make("Loader")->AddComponent<game::loadAsyns>();
    // Nothing calls the component; it starts the load by itself, and these frames let the load
    // finish and the scene switch.
    Frames(4);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetBuildIndex(), 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "intro");
}

TEST_F(MenuFixture, TheLoadingScreenFollowsTheLoadAndRefusesAMissingScene) {
    GameObject* screenObject = Make("LoadingScreen", nullptr, false);
    GameObject* fill = Make("Fill", screenObject);
    // The notice stands outside the loading screen, since a refused load leaves that screen
    // inactive and would hide a child of it.
    GameObject* missing = Make("Missing", nullptr, false);
    auto* screen = screenObject->AddComponent<game::LoadingScreen>();
    screen->bar = fill;
    screen->missing = missing;
    EXPECT_FALSE(screen->Load(9));
    EXPECT_TRUE(missing->ActiveSelf());
    EXPECT_FALSE(screenObject->ActiveSelf());
    screen->HideMissing();
    EXPECT_FALSE(missing->ActiveSelf());

    EXPECT_TRUE(screen->Load(1));
    EXPECT_TRUE(screenObject->ActiveSelf());
    // One frame is enough for the read but not for the switch, so progress can still be looked at;
    // the next three frames complete the change.
    Frames(1);
    EXPECT_GT(screen->Progress(), 0.5f) << "read, waiting to switch";
    Frames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "intro");
}

} // namespace
} // namespace menu_test
