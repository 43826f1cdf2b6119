/*
 * Tests the menu from its first frame to loading a level: what it reads from the store, which
 * stars and cards follow from that, how the carousel moves and what each stop shows. Most tests
 * store keys, build the menu, run one frame so it starts, then call the methods its buttons would
 * call. MoveLeft goes to the next card and MoveRight to the previous one. The stored keys are the
 * main input, so they are usually set before the first frame.
 */
#include "MenuFixture.h"

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiTween.h"

namespace menu_test {
namespace {

namespace PlayerPrefs = engine::PlayerPrefs;

TEST_F(MenuFixture, MenuStartReadsTheStoredKeys) {
    // Quality settings are global. The reset makes sure the values checked at the end were set by
    // this menu's start.
    engine::QualitySettings::Reset();
    PlayerPrefs::SetFloat("level2time", 1);
    PlayerPrefs::SetFloat("level2time_s", 5.6f);
    PlayerPrefs::SetString("Mode", "freerun");
    PlayerPrefs::SetInt("MP_Tab", 1);
    PlayerPrefs::SetFloat("floatX", 3);
    PlayerPrefs::SetFloat("floatY", 4);
    BuildMenu();
    Frames(1);

    EXPECT_EQ(menu->levelsText[0]->GetText(), "0:00") << "never finished";
    // 5.6 seconds round to 6 and are padded to two digits.
    EXPECT_EQ(menu->levelsText[1]->GetText(), "1:06") << "1 min 5.6 s";
    // A mode left over from an earlier session is put back to timed play when the menu starts.
    EXPECT_EQ(PlayerPrefs::GetString("Mode"), "single");
    EXPECT_TRUE(Shown(menu->mpButton));
    EXPECT_FALSE(Shown(menu->mpRewardBtn));
    // The start removes these two keys from the store; the values 3 and 4 only make them exist.
    EXPECT_FALSE(PlayerPrefs::HasKey("floatX"));
    EXPECT_FALSE(PlayerPrefs::HasKey("floatY"));
    EXPECT_TRUE(Shown(menu->comicsScreen)) << "no ShowComics yet: first launch";
    EXPECT_EQ(game::MenuLogic::instance.Get(), menu);
    EXPECT_EQ(engine::QualitySettings::GetAntiAliasing(), 0);
    EXPECT_EQ(engine::QualitySettings::GetVSyncCount(), 0);
    EXPECT_EQ(engine::QualitySettings::GetTargetFrameRate(), 60);
}

TEST_F(MenuFixture, SeenComicsAndLockedOnlineStayPut) {
    // The opposite of a first launch: the comics were seen, and a stored 0 for the online tab
    // counts as locked.
    PlayerPrefs::SetInt("ShowComics", 1);
    PlayerPrefs::SetInt("MP_Tab", 0);
    BuildMenu();
    Frames(1);
    EXPECT_FALSE(Shown(menu->comicsScreen));
    EXPECT_FALSE(Shown(menu->mpButton));
    EXPECT_TRUE(Shown(menu->mpRewardBtn));
}

TEST_F(MenuFixture, UpdateStarsLightsImagesAndOpensTheNextCard) {
    StoreBest("Roof", 1, 3, 0);        // two, opens card 6
    StoreBest("Office", 2, 3, 10);     // one, card 7 stays closed
    StoreBest("Chamber", 5, 1, 40.5f); // nothing
    StoreBest("Escape", 11, 1, 10);    // two
    // This level has no time here; its key alone lights all three stars.
    PlayerPrefs::SetInt("Intro", 1);
    // Capturing begins before the menu exists, so that lines logged during its first frame are
    // caught.
    engine::LogCapture log;
    BuildMenu();
    Frames(1);

    EXPECT_EQ(LitStars("Roof"), 2);
    EXPECT_TRUE(menu->officeOpen);
    EXPECT_EQ(LitStars("Office"), 1);
    // One star does not open the next card: the two stars on Roof opened card 6, while the single
    // star on Office leaves card 7 closed.
    EXPECT_FALSE(menu->nightOpen);
    EXPECT_EQ(LitStars("Chamber"), 0);
    EXPECT_FALSE(menu->storageOpen);
    EXPECT_EQ(LitStars("Escape"), 2);
    EXPECT_TRUE(menu->deliveryOpen);
    EXPECT_EQ(LitStars("Intro"), 3);
    EXPECT_EQ(LitStars("Area"), 0);
    EXPECT_TRUE(log.Contains("I update Stars"));
    EXPECT_TRUE(log.Contains("3  10")) << "the one-star Office rule logs the time";
}

TEST_F(MenuFixture, RoofIn2_15LightsNothingAndCardSixStaysClosed) {
    // The level is marked as finished, yet this time earns no star, and without stars card 6 stays
    // closed.
    StoreBest("Roof", 1, 2, 15);
    BuildMenu();
    Frames(1);
    EXPECT_EQ(LitStars("Roof"), 0);
    EXPECT_FALSE(menu->officeOpen);
}

TEST_F(MenuFixture, OpenMapsUnlocksOpenCardsWhoseSceneExists) {
    StoreBest("Roof", 1, 1, 20);
    BuildMenu();
    // Point card 6 at a level not made yet and card 7 at one that is.
    Card(6)->lvl = 9;
    Card(7)->lvl = game::kFirstTimedCard;
    StoreBest("Office", 2, 1, 0);
    PlayerPrefs::SetInt("Park", 1);
    Frames(1);

    EXPECT_TRUE(menu->officeOpen);
    // The flag and the picture are separate: officeOpen is true, but the lock goes away only if
    // the card's scene exists too.
    EXPECT_TRUE(Card(6)->deactive[0]->IsEnabled()) << "scene 6 is missing: stays locked";
    EXPECT_TRUE(Card(6)->comingSoon->ActiveSelf());
    EXPECT_TRUE(menu->nightOpen);
    EXPECT_FALSE(Card(7)->deactive[0]->IsEnabled());
    EXPECT_TRUE(Card(7)->active[0]->ActiveSelf());
    // Nothing is stored that would open card 8, so it shows that the unlocking stops where the
    // progress does.
    EXPECT_TRUE(Card(8)->deactive[0]->IsEnabled());
    EXPECT_TRUE(menu->parkOpen);
    EXPECT_FALSE(menu->towersOpen);
}

TEST_F(MenuFixture, OpenAllLevelsOpensEveryCard) {
    BuildMenu();
    Frames(1);
    menu->OpenAllLevels();
    // Starts at 6 because the earlier cards have no lock in this menu.
    for (int card = 6; card <= game::kCardCount; ++card) {
        EXPECT_TRUE(*menu->OpenFlagOf(card)) << "card " << card;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Delivery"), 1);
    // Opening everything stores keys for some levels only: Delivery gets one, Intro does not.
    EXPECT_FALSE(PlayerPrefs::HasKey("Intro"));
}

// Forward through the early cards and back: the reward-locked cards 3 and
// 4 show the reward button, whichever way the carousel came.
TEST_F(MenuFixture, RewardLockedCardsSwapThePlayButton) {
    BuildMenu();
    Frames(1);
    struct Step {
        bool forward;
        int card;
        bool play;
        bool modeButton;
    };
    // Each row is a direction and what must be shown after it. The walk goes from card 1 up to 5
    // and back down; the last row steps back from card 1 and must stay there.
    const Step steps[] = {
        {true, 2, true, false},  {true, 3, false, false},  {true, 4, false, false},
        {true, 5, true, true},   {false, 4, false, false}, {false, 3, false, false},
        {false, 2, true, false}, {false, 1, true, false},  {false, 1, true, false},
    };
    for (const Step& step : steps) {
        step.forward ? menu->MoveLeft() : menu->MoveRight();
        Frames(1);
        EXPECT_EQ(menu->currentState, step.card);
        EXPECT_EQ(Shown(menu->playBtn), step.play) << "card " << step.card;
        // The reward button takes the place of the play button, so exactly one of the two is
        // visible at every stop.
        EXPECT_EQ(Shown(menu->rewardButton), !step.play) << "card " << step.card;
        EXPECT_EQ(Shown(menu->freeRunBtn), step.modeButton) << "card " << step.card;
        EXPECT_EQ(menu->loadlevel, step.card) << "the centred card's scene";
    }
    // The mode button was built unusable, so passing card 5 must have enabled it.
    EXPECT_TRUE(modeButton->IsInteractable());
}

TEST_F(MenuFixture, RewardKeysKeepTheEarlyCardsPlayable) {
    // The keys Park and Towers belong to the reward-locked cards 3 and 4. With both stored, the
    // play button stays through the two stops.
    PlayerPrefs::SetInt("Park", 1);
    PlayerPrefs::SetInt("Towers", 1);
    BuildMenu();
    Frames(1);
    menu->MoveLeft();
    menu->MoveLeft();
    EXPECT_TRUE(Shown(menu->playBtn));
    menu->MoveLeft();
    EXPECT_TRUE(Shown(menu->playBtn));
    // The stored key alone lights all three stars, with no time needed.
    EXPECT_EQ(LitStars("Towers"), 3);
}

TEST_F(MenuFixture, TheUnlockRewardShowsPlayAtOnce) {
    BuildMenu();
    Frames(1);
    // Two moves from card 1 lead to card 3, which is still locked by its reward.
    menu->MoveLeft();
    menu->MoveLeft();
    menu->ShowReward(); // no advertising hooks: nothing happens
    EXPECT_FALSE(Shown(menu->playBtn));
    PlayerPrefs::SetInt("Park", 1); // what the reward stores
    menu->UnlockLevelAds();
    EXPECT_TRUE(Shown(menu->playBtn));
    EXPECT_FALSE(Shown(menu->rewardButton));
    // Going to card 4 and back makes the menu choose the button for card 3 afresh.
    menu->MoveLeft();
    menu->MoveRight();
    EXPECT_TRUE(Shown(menu->playBtn)) << "back on card 3 after its reward";
}

TEST_F(MenuFixture, TheTipShowsOnceWhileShowingAndAgainAfterItClosed) {
    BuildMenu();
    Frames(1);
    // Four moves from card 1 reach card 5. Roof has no time stored, so card 6 is closed and the
    // tip appears on arrival.
    for (int i = 0; i < 4; ++i) {
        menu->MoveLeft();
    }
    EXPECT_EQ(menu->currentState, 5);
    Frames(1);
    EXPECT_TRUE(Shown(menu->tip));
    EXPECT_TRUE(menu->once);
    Frames(60 * 3);
    menu->MoveLeft(); // card 6 is closed: stays, the tip is already up
    EXPECT_EQ(menu->currentState, 5);
    // With the earlier frames this makes 306, just over 5 seconds since the tip appeared. If the
    // blocked move at 3 seconds had restarted the wait, the tip would still be up.
    Frames(60 * 2 + 5);
    EXPECT_FALSE(Shown(menu->tip)) << "5 s after it first showed";
    EXPECT_FALSE(menu->once);
    // Another blocked move at card 5. With once cleared, it brings the tip back.
    menu->MoveLeft();
    Frames(1);
    EXPECT_TRUE(Shown(menu->tip)) << "it can show again";
    EXPECT_EQ(menu->currentState, 5);
}

TEST_F(MenuFixture, NoTipOnceCardSixIsOpen) {
    // One minute on Roof earns enough stars to open card 6, so the fifth move goes through and
    // passing card 5 raises no tip.
    StoreBest("Roof", 1, 1, 0);
    BuildMenu();
    Frames(1);
    for (int i = 0; i < 5; ++i) {
        menu->MoveLeft();
    }
    Frames(1);
    EXPECT_EQ(menu->currentState, 6);
    EXPECT_FALSE(Shown(menu->tip));
}

TEST_F(MenuFixture, ChangeGameModeTogglesAndAMoveReturnsToTimedPlay) {
    BuildMenu();
    Frames(1);
    // Goes to card 5, the first card where the mode button is shown. No frames run in between,
    // because a move changes the current card at once.
    for (int i = 0; i < 4; ++i) {
        menu->MoveLeft();
    }
    // The mode lives in three places that must change together: the stored key, runMode and the
    // texts on screen.
    menu->ChangeGameMode();
    EXPECT_EQ(PlayerPrefs::GetString("Mode"), "freerun");
    EXPECT_TRUE(menu->runMode);
    EXPECT_FALSE(Shown(menu->times));
    EXPECT_TRUE(Shown(menu->freeRunText));
    EXPECT_TRUE(Shown(menu->onCheckpoint));

    menu->MoveLeft(); // blocked at card 5, still back to timed
    EXPECT_EQ(PlayerPrefs::GetString("Mode"), "single");
    EXPECT_FALSE(menu->runMode);
    EXPECT_TRUE(Shown(menu->times));
    EXPECT_FALSE(Shown(menu->freeRunText));

    // Free run again, this time left by a move that succeeds, so both kinds of move are seen to
    // reset it.
    menu->ChangeGameMode();
    menu->MoveRight(); // to card 4: the mode button goes away
    EXPECT_EQ(PlayerPrefs::GetString("Mode"), "single");
    EXPECT_FALSE(menu->runMode);
    EXPECT_FALSE(Shown(menu->freeRunBtn));
}

// The slide of one card by its place, both ways.
TEST_F(MenuFixture, CardAnimationTable) {
    BuildMenu();
    Frames(1);
    // One card is moved by itself, without the carousel, so its state can be set to any place.
    game::MenuButton* card = Card(1);
    struct Row {
        bool forward;
        int before;
        const char* clip; // "" none
        int button;       // 1 enabled, 0 disabled, -1 unchanged
        bool centred;
    };
    // The centre is place 3, reached forward from 4 or back from 2. In those two rows the card
    // also hands over its scene number and limit texts. The button does not follow the centre:
    // arriving forward disables it, arriving back enables it.
    const Row rows[] = {
        {true, 5, "backright", -1, false},  {true, 4, "rightup", 0, true},
        {true, 3, "a", 1, false},           {true, 2, "backleft", 0, false},
        {true, 1, "", -1, false},           {true, 7, "", -1, false},
        {false, 1, "leftreturn", 0, false}, {false, 2, "leftup", 1, true},
        {false, 3, "goright", 1, false},    {false, 4, "righthide", 0, false},
        {false, 5, "", -1, false},          {false, 0, "", -1, false},
    };
    for (const Row& row : rows) {
        const std::string name =
            std::string(row.forward ? "forward from " : "back from ") + std::to_string(row.before);
        // Stopping clears the clip of the previous row, so a row that plays nothing must report an
        // empty name.
        card->anim->Stop();
        // Set to the opposite of what the row expects, so that a missing change is noticed. Rows
        // that expect no change start enabled.
        card->but->SetEnabled(row.button != 1);
        const bool buttonBefore = card->but->IsEnabled();
        for (auto* limit : limits) {
            limit->SetText("old");
        }
        // Neither -1 nor the text "old" is something card 1 would write, so they show whether the
        // card touched the menu. When centred it writes its own scene number, 1.
        menu->loadlevel = -1;
        card->state = row.before;
        row.forward ? card->ButtonMoveCenter() : card->ButtonBackCenter();
        // The state moves by one even where no clip plays, as from 7 to 6 or from 0 to 1, so all
        // the cards keep their distance from each other.
        EXPECT_EQ(card->state, row.before + (row.forward ? -1 : 1)) << name;
        EXPECT_EQ(card->anim->CurrentClipName(), row.clip) << name;
        if (row.button >= 0) {
            EXPECT_EQ(card->but->IsEnabled(), row.button == 1) << name;
        } else {
            EXPECT_EQ(card->but->IsEnabled(), buttonBefore) << name;
        }
        EXPECT_EQ(menu->loadlevel, row.centred ? 1 : -1) << name;
        EXPECT_EQ(limits[0]->GetText(), row.centred ? "A1" : "old") << name;
        EXPECT_EQ(limits[2]->GetText(), row.centred ? "C1" : "old") << name;
    }
}

TEST_F(MenuFixture, TheSlideMovesTheCardsPicture) {
    BuildMenu();
    Frames(1);
    menu->MoveLeft();
    // Half a second gives the slide clips time to reach their end positions.
    Frames(30);
    EXPECT_EQ(Card(2)->state, game::MenuButton::kCentre);
    EXPECT_NEAR(Card(2)->GetTransform()->GetLocalPosition().x, 0.0f, 1e-3f);
    EXPECT_LT(Card(1)->GetTransform()->GetLocalPosition().x, -100.0f) << "slid to the left";
    EXPECT_GT(Card(3)->GetTransform()->GetLocalPosition().x, 100.0f);
}

TEST_F(MenuFixture, PlayLoadsTheCentredCardAndAMissingSceneSaysSo) {
    PlayerPrefs::SetString("Mode", "network");
    BuildMenu();
    Frames(1);
    // Stored a second time because the menu's start already reset the mode to single. Otherwise
    // the check after LoadScene would pass without LoadScene doing anything.
    PlayerPrefs::SetString("Mode", "network");
    menu->loadlevel = 9; // not made yet
    menu->LoadScene();
    // A missing scene must leave loading false, so that a later choice can still load.
    EXPECT_FALSE(menu->loading);
    Frames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetBuildIndex(), -1) << "nothing loaded";

    menu->loadlevel = game::kFirstTimedCard;
    menu->LoadScene();
    EXPECT_TRUE(menu->loading);
    EXPECT_EQ(PlayerPrefs::GetString("Mode"), "single");
    // The load is not finished when LoadScene returns; the new scene is looked for a few frames
    // later.
    Frames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "level1");
}

TEST_F(MenuFixture, OnlineUnlockStoresItsKey) {
    BuildMenu();
    Frames(1);
    menu->OpenMpReward(); // no advertising hooks: nothing
    EXPECT_FALSE(Shown(menu->mpButton));
    // Stands for the reward having been granted: it stores the key, so the unlock lasts, and swaps
    // the two buttons at once.
    menu->UnlockMpButton();
    EXPECT_EQ(PlayerPrefs::GetInt("MP_Tab"), 1);
    EXPECT_TRUE(Shown(menu->mpButton));
    EXPECT_FALSE(Shown(menu->mpRewardBtn));
}

} // namespace
} // namespace menu_test

namespace menu_test {
namespace {

// Back to card 4 and straight on to card 5 again while the mode button is
// still shrinking away: it turns back and stays.
TEST_F(MenuFixture, TheModeButtonComesBackWhileItsCloseAnimationPlays) {
    PlayerPrefs::SetInt("ShowComics", 1);
    BuildMenu();
    // BuildMenu makes a plain mode button, so the animation is added here, before the first frame.
    // At 60 frames a second, 0.5 s is 30 frames.
    menu->freeRunBtn->AddComponent<engine::ui::UiTween>()->SetDuration(0.5f);
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        menu->MoveLeft();
    }
    // 40 frames outlast the 30-frame opening, so the button is fully open before it is told to
    // close.
    Frames(40);
    ASSERT_TRUE(Shown(menu->freeRunBtn));
    menu->MoveRight();
    // Only 5 of the 30 closing frames pass, so the next move arrives while the button is still
    // shrinking.
    Frames(5);
    menu->MoveLeft();
    // Long enough for either animation to end. If the interrupted close still finished, the button
    // would be hidden by now.
    Frames(60);
    EXPECT_EQ(menu->currentState, 5);
    EXPECT_TRUE(Shown(menu->freeRunBtn));
    // Being active is not enough: the scale must also have grown back to full size.
    EXPECT_NEAR(menu->freeRunBtn->GetTransform()->GetLocalScale().x, 1.0f, 1e-4f);
}

} // namespace
} // namespace menu_test
