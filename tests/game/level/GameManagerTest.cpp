/*
 * Plays level starts and finishes against the level manager and checks what it stores, what the
 * HUD shows and how the clock runs. The usual order is to fill the preferences, build the level,
 * set extra references, run one frame so the manager starts, and then finish the run. The
 * preferences carry results from run to run: a "Ch" key with the level name marks a finished free
 * run, the bare level name a finished timed run, and two more keys hold the best time. Tables that
 * rebuild the level clear the preferences and remove the old objects between rows.
 */
#include "LevelFixture.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "framework/GlobalPause.h"
#include "game/level/Finish.h"
#include "game/level/RespawnVolumes.h"

namespace level_test {
namespace {

using engine::PlayerPrefs::GetFloat;
using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::GetString;
using engine::PlayerPrefs::HasKey;
using engine::PlayerPrefs::SetFloat;
using engine::PlayerPrefs::SetInt;
using engine::PlayerPrefs::SetString;

class GameManagerTest : public LevelFixture {
protected:
    // A finish at the given run time (the run clock's parts set directly).
    void FinishAt(float minutes, float seconds) {
        // Skips playing the level: the finish is judged by these two parts, so no frame may run
        // between setting them and ending the game.
        manager->minutes = minutes;
        manager->seconds = seconds;
        manager->GameEnd();
    }
};

struct ModeCase {
    const char* name;
    // Stored as the key ChRoof, which is what unlocks the timed run.
    bool freeRunDone;
    const char* storedMode; // nullptr: absent
    const char* modeAfter;
    bool freeRun;
};

// Until a free run is done, the manager forces one and writes that over the player's choice.
// Afterwards the stored choice counts, and with nothing stored the run is timed.
TEST_F(GameManagerTest, ModeDecisionAtLevelStart) {
    const ModeCase cases[] = {
        {"first start, timed chosen", false, "single", "freerun", true},
        {"first start, nothing stored", false, nullptr, "freerun", true},
        {"free run done, timed chosen", true, "single", "single", false},
        {"free run done, free run chosen", true, "freerun", "freerun", true},
        {"free run done, nothing stored", true, nullptr, "", false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one store, so it is emptied first, or the flag of an earlier row would
        // decide this one.
        engine::PlayerPrefs::DeleteAll();
        if (c.freeRunDone) {
            SetInt("ChRoof", 1);
        }
        if (c.storedMode != nullptr) {
            SetString("Mode", c.storedMode);
        }
        BuildLevel();
        auto* zone = Make("Kill")->AddComponent<game::KillZone>();
        // Starts inactive, so finding it active proves that the manager switched it on for the
        // free run.
        GameObject* triggers = Make("FreeRunTriggers", nullptr, false);
        manager->killzone.emplace_back(zone);
        manager->triggers = triggers;
        Frames(1);
        EXPECT_EQ(GetString("Mode"), c.modeAfter);
        EXPECT_EQ(manager->freeRunMode, c.freeRun);
        EXPECT_EQ(zone->isFreeRun, c.freeRun);
        EXPECT_EQ(triggers->ActiveSelf(), c.freeRun);
        EXPECT_EQ(timerLabel->IsEnabled(), !c.freeRun);
        // Clears this row's level and runs a frame so the removal is done before the next row
        // builds its own manager and HUD.
        engine::Object::Destroy(hudObject);
        engine::Object::Destroy(managerObject);
        engine::Object::Destroy(zone->GetGameObject());
        engine::Object::Destroy(triggers);
        Frames(1);
    }
}

struct StarCase {
    const char* name;
    float minutes;
    float seconds;
    int stars;
};

TEST_F(GameManagerTest, StarsFromTheRunClock) {
    // Limits: three stars up to 1:30, two up to 3:00.
    const StarCase cases[] = {
        {"well under", 0, 59, 3},
        {"at the three-star limit", 1, 30, 3},
        {"just over it", 1, 30.5f, 2},
        {"fewer minutes than two-star", 2, 59, 2},
        {"at the two-star limit", 3, 0, 2},
        {"just over it", 3, 0.5f, 1},
        {"slow", 7, 10, 1},
    };
    // Without this flag the manager would start a free run, which does not store the level as
    // finished.
    SetInt("ChRoof", 1);
    BuildLevel();
    Frames(1);
    for (const StarCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->EvaluateStars(c.minutes, c.seconds), c.stars);
    }
    // 1:45 lies between the limits of 1:30 and 3:00, hence two stars. The finish also writes 1
    // under the level's name and pauses the game.
    FinishAt(1, 45);
    EXPECT_EQ(manager->starNumber, 2);
    EXPECT_EQ(hud->starsCount, 2);
    EXPECT_EQ(GetInt("Roof"), 1);
    EXPECT_TRUE(engine::Time::IsPaused());
}

struct BestCase {
    const char* name;
    // When false, both time keys are missing and any run becomes the best.
    bool stored;
    float bestMinutes, bestSeconds;
    float runMinutes, runSeconds;
    bool replaced;
};

// Minutes decide first and seconds matter only when they are equal. Comparing the parts separately
// would reject 1:59.5 against 2:00.0, because 59.5 is more than 0.
TEST_F(GameManagerTest, BestTimeReplacement) {
    const BestCase cases[] = {
        {"a tie is stored again", true, 2, 0, 2, 0, true},
        {"1:59.5 beats 2:00.0", true, 2, 0, 1, 59.5f, true},
        {"2:10 does not beat 2:05", true, 2, 5, 2, 10, false},
        {"fewer minutes, fewer seconds", true, 2, 30, 1, 10, true},
        {"more minutes", true, 1, 50, 2, 0, false},
        {"nothing stored yet", false, 0, 0, 9, 59, true},
    };
    for (const BestCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteAll();
        SetInt("ChRoof", 1);
        SetString("Mode", "single");
        if (c.stored) {
            SetFloat("level1time", c.bestMinutes);
            SetFloat("level1time_s", c.bestSeconds);
        }
        BuildLevel();
        Frames(1);
        FinishAt(c.runMinutes, c.runSeconds);
        EXPECT_EQ(GetFloat("level1time"), c.replaced ? c.runMinutes : c.bestMinutes);
        EXPECT_EQ(GetFloat("level1time_s"), c.replaced ? c.runSeconds : c.bestSeconds);
        // Finishing paused the game, and the pause is global, so it is lifted before the clean-up
        // frame and the next row.
        framework::GlobalPause::Set(false);
        engine::Object::Destroy(hudObject);
        engine::Object::Destroy(managerObject);
        Frames(1);
    }
}

TEST_F(GameManagerTest, FreeRunFinishStoresOnlyTheFreeRunFlag) {
    BuildLevel();
    // The timers start visible and the timed-run button hidden, so the finish has to change both
    // for the checks below to pass.
    GameObject* timers = Make("Timers", hudObject);
    GameObject* timedRunButton = Make("TimedRun", endWindow, false);
    hud->timersText.emplace_back(timers);
    hud->freeRunStraff.emplace_back(timedRunButton);
    engine::LogCapture log;
    Frames(1);
    // Nothing is stored in this test, so the manager picks a free run. The later checks mean
    // nothing in a timed run, so the test stops here otherwise.
    ASSERT_TRUE(manager->freeRunMode);
    FinishAt(0, 40);
    EXPECT_EQ(GetInt("ChRoof"), 1);
    EXPECT_FALSE(HasKey("Roof"));
    EXPECT_FALSE(HasKey("level1time"));
    EXPECT_FALSE(HasKey("level1time_s"));
    EXPECT_TRUE(log.Contains("IT'S TUTORIAL"));
    EXPECT_FALSE(timers->ActiveSelf());
    EXPECT_TRUE(timedRunButton->ActiveSelf());
    EXPECT_FALSE(nextButton->ActiveSelf()) << "a free run offers its timed run, not the next level";
    EXPECT_TRUE(endWindow->ActiveSelf());
    EXPECT_FALSE(controlWindow->ActiveSelf());
    EXPECT_TRUE(hud->stop);
}

TEST_F(GameManagerTest, TutorialFinishGivesThreeStarsAndKeepsTheTime) {
    SetInt("ChIntro", 1);
    SetString("Mode", "single");
    SetFloat("level1time", 5);
    SetFloat("level1time_s", 5);
    BuildLevel("Intro");
    manager->tutorial = true;
    Frames(1);
    // Ten seconds would beat the stored 5:05, so the unchanged keys show that a tutorial finish
    // leaves the best time alone.
    FinishAt(0, 10);
    EXPECT_EQ(hud->starsCount, 3);
    EXPECT_EQ(EarnedStars(), 3);
    EXPECT_EQ(GetInt("Intro"), 1);
    EXPECT_EQ(GetFloat("level1time"), 5.0f);
    EXPECT_EQ(GetFloat("level1time_s"), 5.0f);
}

TEST_F(GameManagerTest, RewardFinishIsAThreeStarRunAtOneSecond) {
    SetFloat("level1time", 4);
    SetFloat("level1time_s", 12);
    BuildLevel();
    Frames(1);
    // No free run is stored here, yet the reward still marks the timed run as finished and
    // replaces the best time of 4:12 with 0:01.
    manager->GameEndReward();
    EXPECT_EQ(GetInt("Roof"), 1);
    EXPECT_EQ(GetFloat("level1time"), 0.0f);
    EXPECT_EQ(GetFloat("level1time_s"), 1.0f);
    EXPECT_EQ(EarnedStars(), 3);
    EXPECT_TRUE(endWindow->ActiveSelf());
}

struct ExtraStarCase {
    const char* name;
    int stars;
    bool stores;
    // The time expected in the store. It is 0 where nothing is stored, because a missing key reads
    // as 0.
    float minutes, seconds;
};

// The stored time is moved to the limit of the next better rating: two stars become 1:30 and one
// star becomes 3:00. The manager's own star count stays as it was.
TEST_F(GameManagerTest, ExtraStarRewritesTheBestTime) {
    const ExtraStarCase cases[] = {
        {"two stars lift to the stored three-star time", 2, true, 1, 30},
        {"one star lifts to the two-star minutes", 1, true, 3, 0},
        {"three stars store nothing", 3, false, 0, 0},
    };
    BuildLevel();
    Frames(1);
    for (const ExtraStarCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteAll();
        manager->starNumber = c.stars;
        manager->GiveExtraStar();
        EXPECT_EQ(HasKey("level1time"), c.stores);
        EXPECT_EQ(GetFloat("level1time"), c.minutes);
        EXPECT_EQ(GetFloat("level1time_s"), c.seconds);
        EXPECT_EQ(manager->starNumber, c.stars);
    }
}

TEST_F(GameManagerTest, RunClockCountsPhysicsStepsOnlyAfterGameStart) {
    SetInt("ChRoof", 1);
    SetString("Mode", "single");
    BuildLevel();
    // Half a second passes before the start signal and must not count.
    Frames(30);
    EXPECT_EQ(manager->time, 0.0f);
    manager->GameStart();
    EXPECT_FALSE(manager->stop);
    EXPECT_FALSE(hud->stop);
    Frames(90); // 1.5 s: 75 physics steps
    // The clock moves in physics steps of 0.02 s, so the tolerance allows one step more or less
    // plus a little rounding.
    EXPECT_NEAR(manager->time, 1.5f, 0.021f);
    EXPECT_EQ(manager->minutes, 0.0f);
    // The fraction is the milliseconds within the current second: a time of 1.5 gives 1500, which
    // leaves 500.
    EXPECT_NEAR(manager->fraction, std::fmod(manager->time * 1000.0f, 1000.0f), 1e-3f);
}

TEST_F(GameManagerTest, DeliveryFinishRecordsTheTimeLeft) {
    SetInt("ChRoof", 1);
    SetString("Mode", "single");
    BuildLevel();
    manager->delivery = true;
    // A delivery counts down, so this is the time allowed, set before the manager's first frame.
    manager->time = 90;
    Frames(1);
    manager->GameStart();
    // For a delivery the flag stays set after the start, although the countdown runs.
    EXPECT_TRUE(manager->stop);
    // Ten seconds plus one frame, so that the tenth second has surely passed. The exact 80 shows a
    // countdown in whole seconds, not one in frame times.
    Frames(60 * 10 + 1);
    EXPECT_EQ(manager->time, 80.0f);
    EXPECT_EQ(manager->minutes, 1.0f);
    EXPECT_EQ(manager->seconds, 20.0f);
    manager->GameEnd();
    // The best time is the 1:20 that is left, not the ten seconds used.
    EXPECT_EQ(GetFloat("level1time"), 1.0f);
    EXPECT_EQ(GetFloat("level1time_s"), 20.0f);
}

TEST_F(GameManagerTest, NetworkModeHandsTheLevelToTheRoom) {
    SetString("Mode", "network");
    SetInt("ChRoof", 1);
    GameObject* player = Make("Player");
    GameObject* playerUI = Make("PlayerUI");
    GameObject* triggers = Make("Triggers", nullptr, false);
    auto* zone = Make("Kill")->AddComponent<game::KillZone>();
    // Built dormant-free: set the references before the manager wakes.
    GameObject* holder = Make("GameManager", nullptr, false);
    auto* networkManager = holder->AddComponent<game::GameManager>();
    networkManager->player = player;
    networkManager->playerUI = playerUI;
    networkManager->triggers = triggers;
    networkManager->killzone.emplace_back(zone);
    // The manager wakes here, with its references already in place.
    holder->SetActive(true);
    Frames(1);
    EXPECT_FALSE(networkManager->IsEnabled());
    EXPECT_FALSE(player->ActiveSelf());
    EXPECT_TRUE(triggers->ActiveSelf());
    EXPECT_TRUE(zone->isFreeRun);
    EXPECT_EQ(engine::GameObject::Find("PlayerUI"), nullptr);
    EXPECT_EQ(GetString("Mode"), "network");

    // The finish volume does nothing in a room.
    auto* finish = Make("Finish")->AddComponent<game::EndTrigger>();
    (void)finish;
    // The box reaches 2 units from its centre, so the runner at height 10 starts well outside it.
    auto* box = finish->GetGameObject()->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    GameObject* runner = Make("Runner");
    runner->SetTag("Player");
    runner->GetTransform()->SetPosition({0, 10, 0});
    auto* capsule = runner->AddComponent<engine::CharacterCapsule>();
    Frames(2);
    // Moves the runner into the volume after two frames outside, so it really enters. Three
    // frames, or 0.05 s, leave time for physics steps to notice, and an unpaused game shows that
    // the finish was ignored.
    capsule->Teleport({0, -1, 0});
    Frames(3);
    EXPECT_FALSE(engine::Time::IsPaused());
    EXPECT_EQ(networkManager->time, 0.0f);
}

} // namespace
} // namespace level_test
