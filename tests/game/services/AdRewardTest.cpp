/*
 * Plays rewarded videos through each way they can end and checks that only a fully watched one
 * changes the level HUD, the menu or the stored keys. A typical pass resets the visible state,
 * calls UseOutcome, runs 30 frames for initialisation, requests the video and then lets Watch run
 * it out. Both fixtures build on the level and menu fixtures instead of AdsFixture, so they
 * configure the SDK and clear AdManager::instance themselves. Later tests cover overlapping
 * requests and targets destroyed before the video ends.
 */
#include "AdsFixture.h"

#include "../level/LevelFixture.h"
#include "../menu/MenuFixture.h"
#include "game/services/AdRewardSinks.h"

#include <string>
#include <vector>

namespace services_test {
namespace {

using game::AdManager;
using platform::RewardedOutcome;

// How a rewarded video can end; only a video watched to the end grants.
struct Outcome {
    const char* name;
    RewardedOutcome sdk;
    bool closeEarly;
    bool grants;
};
// The last row keeps the Complete outcome but closes the video by hand, so the missing grant comes
// from the early close and not from the SDK's configured result.
const std::vector<Outcome> kOutcomes = {
    {"watched", RewardedOutcome::Complete, false, true},
    {"skipped", RewardedOutcome::Skip, false, false},
    {"failed to load", RewardedOutcome::FailToLoad, false, false},
    {"closed early", RewardedOutcome::Complete, true, false},
};

void UseOutcome(const Outcome& o) {
    Sdk().Configure(FastAds(o.sdk));
    // Configure drops the initialisation the hooks asked for.
    Sdk().Initialize({});
    // Interactive mode is needed just for the early close, where the test itself must end the
    // video. Callers run frames afterwards, because the initialisation requested above takes 0.105
    // s.
    Sdk().SetInteractive(o.closeEarly);
}

// Runs the ad schedule; in the window the player closes the video once it shows.
template <typename Fixture> void Watch(Fixture& f, const Outcome& o) {
    // 240 frames are 4 s, while a video needs about 0.41 s to load and play, so the callback has
    // run by the time the loop ends.
    for (int i = 0; i < 240; ++i) {
        f.Frames(1);
        if (o.closeEarly && Sdk().Placeholder().showing) {
            Sdk().CloseAd();
        }
    }
    // Back to videos that close by themselves, so the next outcome does not inherit the
    // interactive mode.
    Sdk().SetInteractive(false);
}

class LevelRewardTest : public level_test::LevelFixture {
public:
    using LevelFixture::Frames;

protected:
    void SetUp() override {
        engine::PlayerPrefs::SetInt("ChRoof", 1);
        engine::PlayerPrefs::SetString("Mode", "single");
        BuildLevel();
        deadScreen = Make("Dead", hudObject, false);
        hud->deadScreen = deadScreen;
        // Must come before AddAdManager: Configure drops an initialisation already asked for, so
        // the reverse order would leave the hooks without a ready SDK.
        Sdk().Configure(FastAds());
        AddAdManager();
        Frames(30);
    }
    void TearDown() override {
        Sdk().SetInteractive(false);
        Sdk().Configure(FastAds());
        AdManager::instance = nullptr;
    }
    engine::GameObject* deadScreen = nullptr;
};

TEST_F(LevelRewardTest, SkipAfterDeathEndsTheLevelAsAThreeStarRun) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        UseOutcome(o);
        Frames(30);
        // The outcomes share one HUD, so the state a granted video changes is put back before each
        // pass. Otherwise the grant from "watched" would still show in "skipped".
        deadScreen->SetActive(true);
        endWindow->SetActive(false);
        for (auto& star : hud->stars) {
            star->SetColor(kUnearned);
        }
        hud->PressShowReward();
        Watch(*this, o);
        EXPECT_EQ(deadScreen->ActiveSelf(), !o.grants);
        EXPECT_EQ(endWindow->ActiveSelf(), o.grants);
        EXPECT_EQ(EarnedStars(), o.grants ? 3 : 0);
    }
}

TEST_F(LevelRewardTest, ExtraStarLightsTheNextStar) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        UseOutcome(o);
        Frames(30);
        for (auto& star : hud->stars) {
            star->SetColor(kUnearned);
        }
        // Two stars leave one to earn: a full video brings the count to 3 and hides the offer, and
        // the other endings leave 2 and keep it.
        hud->starsCount = 2;
        hud->LevelEnd();
        ASSERT_TRUE(extraStar->ActiveSelf());
        hud->ShowRewardExtraStar();
        Watch(*this, o);
        EXPECT_EQ(EarnedStars(), o.grants ? 3 : 2);
        EXPECT_EQ(extraStar->ActiveSelf(), !o.grants);
    }
}

TEST_F(LevelRewardTest, SkipOfferSeesTheRestartCountUntilTheThirdRestart) {
    // The offer reads the scene index; an empty scene of a timed level.
    runtime.ReplaceActiveScene("level", 5);
    hud = Make("HUD")->AddComponent<game::UIController>();
    // Cleared so that the next AdManager becomes the instance instead of removing itself as a
    // second copy.
    AdManager::instance = nullptr;
    AddAdManager();
    engine::GameObject* skip = Make("Skip", nullptr, false);
    hud->skipLevelAd = skip;
    // The offer appears at a restart count of exactly 2. The third restart reaches the limit and
    // resets the count to 0, so nothing is offered then.
    const bool offered[] = {false, true, false};
    for (int restart = 0; restart < 3; ++restart) {
        SCOPED_TRACE(restart + 1);
        ads->countRestart();
        skip->SetActive(false);
        hud->ShowAdButton();
        EXPECT_EQ(skip->ActiveSelf(), offered[restart]);
    }
    EXPECT_EQ(ads->restartCount, 0);
}

TEST_F(LevelRewardTest, ExtraStarForAHudThatIsGoneIsSkipped) {
    hud->starsCount = 2;
    ads->ShowReward(hud);
    // The HUD goes while its video is still pending. The completion has to cope with an empty
    // controller handle, and the frames below run past the video's end.
    engine::Object::Destroy(hudObject);
    Frames(240);
    EXPECT_EQ(ads->controller.Get(), nullptr);
}

class MenuRewardTest : public menu_test::MenuFixture {
public:
    using MenuFixture::Frames;

protected:
    void SetUp() override {
        BuildMenu();
        Sdk().Configure(FastAds());
        Sdk().SetInteractive(false);
        AdManager::instance = nullptr;
        ads = Make("Ads")->AddComponent<AdManager>();
        Frames(30);
    }
    void TearDown() override {
        Sdk().SetInteractive(false);
        Sdk().Configure(FastAds());
        AdManager::instance = nullptr;
        // The sinks outlive a test, so the one replaced by the skin test is removed here. Reading
        // the whole set first keeps the others as they were.
        game::AdRewardSinks sinks = game::GetAdRewardSinks();
        sinks.refreshSkinShop = nullptr;
        game::SetAdRewardSinks(sinks);
    }
    AdManager* ads = nullptr;
};

TEST_F(MenuRewardTest, CardRewardsStoreTheirKeyThenRefreshTheMenu) {
    struct Case {
        int card;
        const char* key;
    };
    for (const Outcome& o : kOutcomes) {
        for (const Case c : {Case{3, "Park"}, Case{4, "Towers"}, Case{5, nullptr}}) {
            SCOPED_TRACE(std::string(o.name) + " card " + std::to_string(c.card));
            engine::PlayerPrefs::DeleteAll();
            UseOutcome(o);
            Frames(30);
            menu->rewardButton->SetActive(true);
            ads->ShowRewardUnlockLevel(c.card);
            Watch(*this, o);
            for (const char* key : {"Park", "Towers"}) {
                // The null check comes before the comparison because card 5 has no key, and
                // comparing a std::string with a null pointer is undefined.
                const bool granted = o.grants && c.key != nullptr && std::string(key) == c.key;
                EXPECT_EQ(engine::PlayerPrefs::HasKey(key), granted) << key;
            }
            // The menu is refreshed by every completed video, whatever the card.
            EXPECT_EQ(menu->rewardButton->ActiveSelf(), !o.grants);
        }
    }
}

TEST_F(MenuRewardTest, MultiplayerRewardOpensTheEntry) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        engine::PlayerPrefs::DeleteAll();
        menu->mpButton->SetActive(false);
        menu->mpRewardBtn->SetActive(true);
        UseOutcome(o);
        Frames(30);
        menu->OpenMpReward();
        Watch(*this, o);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("MP_Tab"), o.grants ? 1 : 0);
        EXPECT_EQ(menu->mpButton->ActiveSelf(), o.grants);
        EXPECT_EQ(menu->mpRewardBtn->ActiveSelf(), !o.grants);
    }
}

// A global counter lets the sink below be a lambda without captures.
int g_ShopRefreshes = 0;

TEST_F(MenuRewardTest, SkinRewardUnlocksOnlySkinThree) {
    game::AdRewardSinks sinks = game::GetAdRewardSinks();
    sinks.refreshSkinShop = [] { ++g_ShopRefreshes; };
    game::SetAdRewardSinks(sinks);
    for (const int skin : {0, 1, 2, 3}) {
        SCOPED_TRACE(skin);
        engine::PlayerPrefs::DeleteAll();
        g_ShopRefreshes = 0;
        ads->ShowSkinReward(skin);
        Frames(240);
        // GetString gives an empty string for a missing key, so HasKey is checked too, to tell
        // "not stored" from "stored empty".
        EXPECT_EQ(engine::PlayerPrefs::GetString("Mark"), skin == 3 ? "true" : "");
        EXPECT_EQ(engine::PlayerPrefs::HasKey("Mark"), skin == 3);
        EXPECT_EQ(g_ShopRefreshes, 1);
    }
}

TEST_F(MenuRewardTest, EachVideoGrantsWhatItWasRequestedFor) {
    // The second request is made while the first video still loads.
    ads->ShowRewardUnlockLevel(4);
    ads->ShowSkinReward(3);
    // The second request has already overwritten this field while the first video is pending. If a
    // completion read it, the first video would store Park (3) instead of Towers (4), so the grant
    // has to stay with its own request.
    EXPECT_EQ(ads->levelToUnlock, 3);
    Frames(480);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Towers"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Park"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("Mark"), "true");
}

TEST_F(MenuRewardTest, LateCompletionStillStoresTheKey) {
    ads->ShowRewardUnlockLevel(3);
    ads->MultiplayerReward();
    // The menu goes away (a scene change) before the videos end.
    engine::Object::Destroy(root);
    // One frame lets the destruction take effect, so both videos finish with no menu to refresh.
    Frames(1);
    ASSERT_EQ(game::MenuLogic::instance.Get(), nullptr);
    Frames(480);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Park"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MP_Tab"), 1);
}

} // namespace
} // namespace services_test
