/*
 * Drives the level's HUD controller directly and reads back labels, colours and active flags. The
 * tests cover the results window, the running clock, the delivery countdown, the skip offer on the
 * death screen and the switch of control schemes. The level is built once per test, so the table
 * tests put shared objects back, or make new ones, before each row.
 */
#include "LevelFixture.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "platform/PublisherSdk.h"

namespace level_test {
namespace {

class UIControllerTest : public LevelFixture {
protected:
    // The keys are stored before the level is built and ticked, so code that runs on the first
    // frame already finds them.
    void SetUp() override {
        engine::PlayerPrefs::SetInt("ChRoof", 1);
        engine::PlayerPrefs::SetString("Mode", "single");
        BuildLevel();
        Frames(1);
    }
};

// One row of the results table: the first fields are the situation at the end of the level, and
// nextShown, extraOffered and redStars are what the window must show.
struct ResultsCase {
    const char* name;
    int stars;
    bool lastLevel;
    bool freeRun;
    bool ads;
    bool rewardStar; // the extra-star video completes
    bool nextShown;
    bool extraOffered;
    int redStars;
};

TEST_F(UIControllerTest, ResultsWindow) {
    // In the row "extra star after one star shows next", one star alone would hide the next button
    // and offer the video; the reward then raises the red stars to 2, shows next and withdraws the
    // offer.
    const ResultsCase cases[] = {
        {"three stars", 3, false, false, true, false, true, false, 3},
        {"two stars offer the extra star", 2, false, false, true, false, true, true, 2},
        {"one star hides next", 1, false, false, true, false, false, true, 1},
        {"one star without ads offers nothing", 1, false, false, false, false, false, false, 1},
        {"extra star after one star shows next", 1, false, false, true, true, true, false, 2},
        {"extra star after two stars lights three", 2, false, false, true, true, true, false, 3},
        {"extra star on the last level keeps next hidden", 1, true, false, true, true, false, false,
         2},
        {"last level never shows next", 3, true, false, true, false, false, false, 3},
        {"free run never shows next", 3, false, true, true, false, false, false, 3},
        {"no stars outside 1 to 3", 0, false, false, true, false, true, false, 0},
        {"four is outside too", 4, false, false, true, false, true, false, 0},
    };
    for (const ResultsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one HUD, so whatever the last row changed is undone. The two windows
        // start opposite to the state checked below, so LevelEnd has to switch them itself.
        for (const auto& star : hud->stars) {
            star->SetColor(kUnearned);
        }
        nextButton->SetActive(true);
        extraStar->SetActive(false);
        endWindow->SetActive(false);
        controlWindow->SetActive(true);
        // A null instance stands for a game without advertising.
        game::AdManager::instance = c.ads ? AddAdManager() : nullptr;
        hud->lastLevel = c.lastLevel;
        hud->freerun = c.freeRun;
        // The count is set on both the HUD and the manager, so the two agree whichever one is
        // read.
        hud->starsCount = c.stars;
        manager->starNumber = c.stars;
        engine::LogCapture log;
        hud->LevelEnd();
        EXPECT_TRUE(log.Contains("LEVEL END"));
        if (c.rewardStar) {
            hud->GetRewardStar();
        }
        EXPECT_TRUE(endWindow->ActiveSelf());
        EXPECT_FALSE(controlWindow->ActiveSelf());
        EXPECT_EQ(nextButton->ActiveSelf(), c.nextShown);
        EXPECT_EQ(extraStar->ActiveSelf(), c.extraOffered);
        EXPECT_EQ(EarnedStars(), c.redStars);
    }
}

TEST_F(UIControllerTest, ResultsTimeUsesTheDisplayClock) {
    // 83.4 s is 1 minute and 23.4 s. The single frame adds about 0.02 s, so the label still reads
    // 23.
    hud->time = 83.4f;
    hud->StartGame();
    Frames(1);
    hud->LevelEnd();
    EXPECT_EQ(endLabel->GetText(), "01 : 23");
}

TEST_F(UIControllerTest, StartLabelAndRunningLabel) {
    EXPECT_EQ(timerLabel->GetText(), "00 : 00 ");
    // 0.1 s before 59.6 s: the next refresh shows 59.6 s, seconds rounded.
    hud->time = 59.5f;
    hud->StartGame();
    Frames(6);
    // The 59.6 s round up to 60 and are not carried into the minutes, which stay at 00.
    EXPECT_EQ(timerLabel->GetText(), "00 : 60 : 600");
    hud->LevelEnd();
    // LevelEnd stops the clock, so half a second of further frames must change neither the time
    // nor the label.
    const float stopped = hud->time;
    Frames(30);
    EXPECT_EQ(hud->time, stopped);
    EXPECT_EQ(timerLabel->GetText(), "00 : 60 : 600");
}

TEST_F(UIControllerTest, DeliveryCountdownKillsOnceAtZero) {
    GameObject* player = Make("Player");
    player->SetTag("Player");
    auto* damage = player->AddComponent<CountingDamageHandler>();
    hud->DeliveryStart(90);
    // Starting the countdown does not write the 90 seconds to the label; the first value checked
    // is 01 : 29, after one second.
    EXPECT_EQ(timerLabel->GetText(), "00 : 00 ");
    // One frame past each whole second, clear of clock rounding.
    Frames(61);
    EXPECT_EQ(timerLabel->GetText(), "01 : 29 ");
    // 61 + 5280 frames is 89 seconds and one frame, which leaves one second on the clock and the
    // player alive.
    Frames(60 * 88);
    EXPECT_EQ(timerLabel->GetText(), "00 : 01 ");
    EXPECT_EQ(damage->deaths, 0);
    Frames(60);
    EXPECT_EQ(timerLabel->GetText(), "00 : 00 ");
    EXPECT_EQ(damage->deaths, 1);
    EXPECT_FALSE(hud->delStop);
    // Three more seconds at zero must not kill a second time.
    Frames(180);
    EXPECT_EQ(damage->deaths, 1);
    EXPECT_EQ(timerLabel->GetText(), "00 : 00 ");
}

// One row of the skip table: the scene's build index, whether advertising exists and how many
// restarts were made, then whether the offer appears.
struct SkipCase {
    const char* name;
    int buildIndex;
    bool ads;
    int restarts;
    bool shown;
};

TEST_F(UIControllerTest, SkipOfferOnTheDeathScreen) {
    GameObject* skip = Make("Skip", nullptr, false);
    hud->skipLevelAd = skip;
    const SkipCase cases[] = {
        {"scene 10 after two restarts", 10, true, 2, true},
        {"scene 11 never", 11, true, 2, false},
        {"one restart is not enough", 5, true, 1, false},
        {"no advertising hooks", 5, false, 2, false},
    };
    // The SDK is a process-wide singleton, so it gets default settings here instead of whatever
    // was configured before.
    platform::PublisherSdk::Instance().Configure(platform::PublisherSettings{});
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        skip->SetActive(false);
        // The scene index is all the offer reads; swap in an empty scene of it.
        runtime.ReplaceActiveScene("level", c.buildIndex);
        // The earlier objects belonged to the replaced scene, so the button and the HUD are made
        // again and linked before each use.
        skip = Make("Skip", nullptr, false);
        hud = Make("HUD")->AddComponent<game::UIController>();
        hud->skipLevelAd = skip;
        // Cleared on every row, so a row without advertising does not see the manager of the row
        // before.
        game::AdManager::instance = nullptr;
        if (c.ads) {
            AddAdManager()->restartCount = c.restarts;
        }
        hud->ShowAdButton();
        EXPECT_EQ(skip->ActiveSelf(), c.shown);
    }
}

TEST_F(UIControllerTest, GamepadSchemeHidesTheTouchControls) {
    GameObject* stick = Make("Stick", hudObject);
    // Objects in gamepadControls are the ones hidden under the gamepad scheme; the stick starts
    // visible, so both switches show.
    hud->gamepadControls.emplace_back(stick);
    hud->ChangeGamepadSettings();
    EXPECT_FALSE(stick->ActiveSelf());
    hud->ResetSettings();
    EXPECT_TRUE(stick->ActiveSelf());
}

} // namespace
} // namespace level_test
