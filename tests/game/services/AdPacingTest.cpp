/*
 * Ticks a simulated runtime frame by frame and checks how many interstitials the ad hooks let
 * through for deaths, restarts, run ends, multiplayer entry and scene loads, plus the exit dialog
 * on quitting. A hook only requests an ad, so the interstitial tests run DrainAds before reading
 * the SDK's count. That count adds up within a test, which is why expectations grow from step to
 * step. AdPacingTest creates the hooks directly, while AdSceneTest gets them from a scene file, so
 * that loading it again brings in a duplicate.
 */
#include "AdsFixture.h"

#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace services_test {
namespace {

using game::AdManager;

class AdPacingTest : public AdsFixture {
protected:
    void SetUp() override {
        ads = MakeAds();
        // 30 frames are 0.5 s, well past the 0.105 s initialisation delay in FastAds.
        Frames(30); // initialised
    }
    AdManager* ads = nullptr;
};

TEST_F(AdPacingTest, OneInstanceInitialisedWithTheSettingsKey) {
    EXPECT_EQ(AdManager::instance.Get(), ads);
    EXPECT_TRUE(ads->initialized);
    EXPECT_EQ(ads->appKey, FastAds().appKey);
    // A second copy removes itself and leaves the first in place.
    const engine::Handle<AdManager> copy(MakeAds());
    // The copy goes away during this tick. It is held by a Handle, which then reads null where a
    // raw pointer would dangle.
    Frames(1);
    EXPECT_EQ(AdManager::instance.Get(), ads);
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST_F(AdPacingTest, DeathsAndRestartsShareTheLimit) {
    struct Step {
        char event; // d = death, r = restart
        int interstitials, dieCount, restartCount;
    };
    // Three mixed events are not enough: d, d, r shows nothing. The third death shows an ad and
    // clears both counters, and three restarts from zero then do the same.
    const std::vector<Step> steps = {
        {'d', 0, 1, 0}, {'d', 0, 2, 0}, {'r', 0, 2, 1}, {'d', 1, 0, 0},
        {'r', 1, 0, 1}, {'r', 1, 0, 2}, {'r', 2, 0, 0},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        step.event == 'd' ? ads->countDie() : ads->countRestart();
        DrainAds();
        EXPECT_EQ(Sdk().InterstitialsShown(), step.interstitials);
        EXPECT_EQ(ads->dieCount, step.dieCount);
        EXPECT_EQ(ads->restartCount, step.restartCount);
    }
}

TEST_F(AdPacingTest, FreeRunEndShowsNothingInTheIntroLevel) {
    struct Case {
        int buildIndex, interstitials;
    };
    // Running total over the cases: 0 after index 1, 1 after index 2 and 2 after index 5.
    int expected = 0;
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{5, 1}}) {
        SCOPED_TRACE(c.buildIndex);
        runtime.ReplaceActiveScene("level", c.buildIndex);
        AdManager::instance->showTrain();
        DrainAds();
        expected += c.interstitials;
        EXPECT_EQ(Sdk().InterstitialsShown(), expected);
    }
}

TEST_F(AdPacingTest, MultiplayerEntryOncePerRun) {
    ads->showMultiplayer();
    DrainAds();
    ads->showMultiplayer();
    DrainAds();
    EXPECT_EQ(Sdk().InterstitialsShown(), 1);
}

TEST_F(AdPacingTest, ExitDialogOnlyWhenTheSdkAsks) {
    for (const bool use : {false, true}) {
        SCOPED_TRACE(use);
        platform::PublisherSettings settings = FastAds();
        settings.useExitDialog = use;
        Sdk().Configure(settings);
        runtime.Quit();
        EXPECT_EQ(Sdk().ExitDialogsOpened(), use ? 1 : 0);
    }
}

// A scene holding the hooks, as the menu does.
class AdSceneTest : public AdsFixture {
protected:
    AdSceneTest() {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it. The path member is already set, since member initialisers run before
        // the constructor body.
        std::ofstream(scene)
            << R"({"objects": [{"name": "Ads", "components": [{"type": "AdManager"}]}]})";
    }
    ~AdSceneTest() override { std::filesystem::remove(scene); }
    std::string scene =
        (std::filesystem::temp_directory_path() / "services-ads-scene.json").string();
};

TEST_F(AdSceneTest, ReloadKeepsTheFirstHooksAndShowsAfterEveryLaterLoad) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
    Frames(30);
    AdManager* first = AdManager::instance.Get();
    ASSERT_NE(first, nullptr);
    DrainAds();
    EXPECT_EQ(Sdk().InterstitialsShown(), 0) << "the first scene shows nothing";
    first->countDie();
    first->countRestart();
    first->showMultiplayer();
    DrainAds();
    // Baseline taken after the hooks have run, so that the loop measures just the one interstitial
    // added by each later load.
    const int shown = Sdk().InterstitialsShown();

    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        Frames(2);
        EXPECT_EQ(AdManager::instance.Get(), first);
        std::vector<AdManager*> live;
        engine::GameObject::FindObjectsOfType(live);
        EXPECT_EQ(live.size(), 1u);
        EXPECT_EQ(first->dieCount, 1);
        EXPECT_EQ(first->restartCount, 1);
        EXPECT_TRUE(first->once);
        DrainAds();
        EXPECT_EQ(Sdk().InterstitialsShown(), shown + load);
    }
}

} // namespace
} // namespace services_test
