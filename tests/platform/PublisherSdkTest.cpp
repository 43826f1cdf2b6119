/*
 * Drives the publisher SDK through initialisation, ads and the exit dialog on simulated time, and
 * checks how its settings are parsed. Run() advances the engine one 1/60 s tick at a time, and the
 * listeners pass each callback to Record(), which stamps it with the current frame. Tests then
 * compare those events with frames worked out from the configured delays. A step that falls due in
 * one frame is delivered at the start of the next, so expected frames are one later than the due
 * time suggests. Non-interactive mode lets ads close by themselves; interactive mode waits for
 * CloseAd() or AnswerExitDialog().
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "platform/PublisherSdk.h"

#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform_test {
namespace {

using platform::PublisherSdk;
using platform::PublisherSettings;
using platform::RewardedOutcome;

constexpr double kFrame = 1.0 / 60.0;
// Has 48 hex digits in both cases, so it passes as a valid key and is easy to search for in the
// log.
const std::string kKey = "0123456789abcdef0123456789ABCDEF0123456789abcdef";

// Delays chosen off the 1/60 s grid, so each step falls in one clear frame.
PublisherSettings FastSettings() {
    PublisherSettings s;
    s.appKey = kKey;
    // 0.105 s is 6.3 frames, so it falls clearly within frame 7. A delay of exactly 6 frames could
    // land in frame 6 or 7 through rounding.
    s.initDelaySeconds = 0.105f;
    s.loadDelaySeconds = 0.105f;
    s.interstitialSeconds = 0.505f;
    // A whole 60 frames, but counted from the end of the load, which is itself off the grid.
    s.rewardedSeconds = 1.0f;
    s.skipAfterSeconds = 0.3f;
    return s;
}

// The defaulted comparison lets whole event lists be checked at once, and the stream operator
// below makes gtest print them readably on a mismatch.
struct Event {
    int frame;
    std::string what;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.frame << ", " << e.what << "}";
}

class PublisherSdkTest : public testing::Test {
protected:
    void SetUp() override {
        // The runtime supplies the ticks that move the SDK's time on. The SDK is one instance for
        // all tests, which expect it to start out uninitialised, with no ads queued and its
        // counters at zero.
        m_Runtime = std::make_unique<engine::Runtime>();
        Sdk().Configure(FastSettings());
        Sdk().SetInteractive(false);
        engine::Debug::SetStderrEnabled(false);
    }
    void TearDown() override {
        engine::Debug::SetStderrEnabled(true);
        Sdk().SetInteractive(false);
        // Listeners hold the fixture's this, so the SDK is configured afresh while the runtime and
        // the fixture still exist.
        Sdk().Configure(FastSettings());
        m_Runtime.reset();
    }

    static PublisherSdk& Sdk() { return PublisherSdk::Instance(); }

    void Record(std::string what) {
        // Every callback reaches the game on the main thread.
        EXPECT_EQ(std::this_thread::get_id(), m_MainThread) << what;
        m_Events.push_back({m_Frame, std::move(what)});
    }

    platform::SdkInitListener InitListener() {
        return {[this](const platform::SdkUser&) { Record("initialized"); },
                [this](const std::string& message) { Record("init failed: " + message); }};
    }
    platform::RewardedVideoListener VideoListener(std::string label) {
        // The label is captured by value, because the callback runs long after this function has
        // returned.
        return {[this, label] { Record(label + " loaded"); },
                [this, label] { Record(label + " completed"); }};
    }

    // Runs frames; m_Frame is the number of the frame being run.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the tick, so callbacks made during it carry this frame's number.
            ++m_Frame;
            m_Runtime->Tick(kFrame);
        }
    }
    void InitializeAndWait() {
        Sdk().Initialize(InitListener());
        // Initialisation is due in frame 7 and answered in frame 8, so eight frames are the fewest
        // that suffice.
        Run(8);
        ASSERT_EQ(m_Events.size(), 1u);
        ASSERT_EQ(m_Events[0].what, "initialized");
        // Tests after this see only their own events, but m_Frame stays at 8, so their first frame
        // is number 9.
        m_Events.clear();
    }

    std::unique_ptr<engine::Runtime> m_Runtime;
    std::vector<Event> m_Events;
    int m_Frame = 0;
    std::thread::id m_MainThread = std::this_thread::get_id();
};

// Request after frame 8 (t = 8/60): loaded at 0.2383 (frame 15, delivered at
// the start of 16), watched at 1.2383 (frame 75, delivered at 76).
TEST_F(PublisherSdkTest, RewardedVideoFlowEndToEnd) {
    InitializeAndWait();
    Sdk().ShowRewardedVideo(VideoListener("video"));
    // The request only starts the load; nothing is shown until that has finished.
    EXPECT_FALSE(Sdk().Placeholder().showing);
    Run(16);
    ASSERT_EQ(m_Events, (std::vector<Event>{{16, "video loaded"}}));
    const platform::AdPlaceholder shown = Sdk().Placeholder();
    EXPECT_TRUE(shown.showing);
    EXPECT_EQ(shown.kind, platform::AdKind::RewardedVideo);
    // Shown since 0.2383 s for 1 s; now is frame 24 (0.4 s).
    EXPECT_NEAR(shown.secondsLeft, 0.8383f, 0.001f);

    // Runs to frame 224, far beyond the end of the video, to show that neither callback comes
    // twice.
    Run(200);
    EXPECT_EQ(m_Events, (std::vector<Event>{{16, "video loaded"}, {76, "video completed"}}));
    EXPECT_FALSE(Sdk().Placeholder().showing);
    EXPECT_EQ(Sdk().QueuedAds(), 0u);
}

TEST_F(PublisherSdkTest, InitialisationAnswersAfterItsDelayOnTheMainThread) {
    Sdk().Initialize(InitListener());
    EXPECT_FALSE(Sdk().IsInitialized());
    Run(20);
    // Due at 0.105 s: seen in frame 7 (0.1167 s), delivered at the start of frame 8.
    EXPECT_EQ(m_Events, (std::vector<Event>{{8, "initialized"}}));
    EXPECT_TRUE(Sdk().IsInitialized());
}

// configure edits a copy of FastSettings(), and expected is the full list of callbacks in order.
// The plain function pointer means the lambdas can't capture anything.
struct OutcomeCase {
    const char* name;
    void (*configure)(PublisherSettings&);
    std::vector<std::string> expected;
};

// A skipped video and a failed load have no callback of their own: the game can tell only by the
// missing "completed", or by the missing "loaded" as well. A failed initialisation or disabled ads
// leave the request without any callback.
const OutcomeCase kOutcomeCases[] = {
    {"complete", [](PublisherSettings&) {}, {"initialized", "v loaded", "v completed"}},
    {"skipped",
     [](PublisherSettings& s) { s.rewardedOutcome = RewardedOutcome::Skip; },
     {"initialized", "v loaded"}},
    {"skip after the video length still grants nothing",
     [](PublisherSettings& s) {
         s.rewardedOutcome = RewardedOutcome::Skip;
         // The skip time lies beyond the 1 s video, so the ad ends at its own length and must
         // still count as skipped.
         s.skipAfterSeconds = 5.0f;
     },
     {"initialized", "v loaded"}},
    {"fails to load",
     [](PublisherSettings& s) { s.rewardedOutcome = RewardedOutcome::FailToLoad; },
     {"initialized"}},
    {"ads disabled", [](PublisherSettings& s) { s.adsEnabled = false; }, {"initialized"}},
    {"initialisation fails",
     [](PublisherSettings& s) {
         s.initFails = true;
         s.initFailMessage = "no network";
     },
     {"init failed: no network"}},
    {"no application key",
     [](PublisherSettings& s) { s.appKey.clear(); },
     {"init failed: no valid application key is configured"}},
};

class PublisherOutcomes : public PublisherSdkTest,
                          public testing::WithParamInterface<OutcomeCase> {};

TEST_P(PublisherOutcomes, RewardedVideoCallbacks) {
    PublisherSettings settings = FastSettings();
    GetParam().configure(settings);
    Sdk().Configure(settings);
    Sdk().Initialize(InitListener());
    // Ten frames cover the answer in frame 8, so the video is requested once initialisation has
    // succeeded or failed.
    Run(10);
    Sdk().ShowRewardedVideo(VideoListener("v"));
    Run(300);
    std::vector<std::string> seen;
    for (const Event& e : m_Events) {
        // Frame numbers are left out, since these cases check which callbacks come and in what
        // order.
        seen.push_back(e.what);
    }
    EXPECT_EQ(seen, GetParam().expected);
    // No outcome may leave an ad blocking the queue. With the 5 s skip time, waiting for the skip
    // would last until about 5.27 s, but the run ends at 310 frames, or 5.17 s, so the ad must
    // have ended with the video.
    EXPECT_EQ(Sdk().QueuedAds(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PublisherOutcomes, testing::ValuesIn(kOutcomeCases),
                         testing_support::CaseName<OutcomeCase>);

TEST_F(PublisherSdkTest, RequestsBeforeInitialisationShowNothing) {
    Sdk().ShowRewardedVideo(VideoListener("early"));
    Sdk().ShowInterstitial();
    // Over three seconds, enough for a load and a whole video, had either request been accepted.
    Run(200);
    EXPECT_TRUE(m_Events.empty());
    EXPECT_EQ(Sdk().InterstitialsShown(), 0);
}

TEST_F(PublisherSdkTest, RewardedVideosShowOneAfterAnotherInRequestOrder) {
    InitializeAndWait();
    Sdk().ShowRewardedVideo(VideoListener("A"));
    Sdk().ShowRewardedVideo(VideoListener("B"));
    Run(400);
    std::vector<std::string> seen;
    for (const Event& e : m_Events) {
        seen.push_back(e.what);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"A loaded", "A completed", "B loaded", "B completed"}));
    ASSERT_EQ(m_Events.size(), 4u);
    // B starts loading only once A has closed.
    EXPECT_GE(m_Events[2].frame, m_Events[1].frame + 6);
}

TEST_F(PublisherSdkTest, InterstitialWhileAnAdIsUpIsDropped) {
    InitializeAndWait();
    Sdk().ShowInterstitial();
    Sdk().ShowInterstitial();
    // The first interstitial already counts while it is loading, so the second is dropped rather
    // than queued.
    EXPECT_EQ(Sdk().QueuedAds(), 1u);
    Run(10);
    EXPECT_TRUE(Sdk().Placeholder().showing);
    // Now dropped because an ad is on screen. The total of 1 after the run confirms that neither
    // extra request was kept for later.
    Sdk().ShowInterstitial();
    Run(100);
    EXPECT_EQ(Sdk().InterstitialsShown(), 1);
    // The slot is free again once the first has closed, so this request is accepted.
    Sdk().ShowInterstitial();
    Run(100);
    EXPECT_EQ(Sdk().InterstitialsShown(), 2);
    EXPECT_TRUE(m_Events.empty()) << "interstitials have no listener";
}

TEST_F(PublisherSdkTest, InWindowClosingDuringTheCountdownGrantsNothing) {
    Sdk().SetInteractive(true);
    InitializeAndWait();
    Sdk().ShowRewardedVideo(VideoListener("v"));
    // Frame 38 is at 0.633 s. The video began at 0.238 s and lasts 1 s, so it is still counting
    // down.
    Run(30);
    ASSERT_TRUE(Sdk().Placeholder().showing);
    EXPECT_FALSE(Sdk().Placeholder().watched);
    // Closes the ad at once, without a tick. The long run that follows shows that the abandoned
    // video doesn't complete later.
    Sdk().CloseAd();
    EXPECT_FALSE(Sdk().Placeholder().showing);
    Run(300);
    EXPECT_EQ(m_Events, (std::vector<Event>{{16, "v loaded"}}));
}

TEST_F(PublisherSdkTest, InWindowTheWatchedVideoWaitsForTheCloseButton) {
    Sdk().SetInteractive(true);
    InitializeAndWait();
    Sdk().ShowRewardedVideo(VideoListener("v"));
    Run(300);
    // The reward comes when the countdown ends in frame 75, not when the player closes the ad, so
    // the callback arrives while the placeholder is still up.
    EXPECT_EQ(m_Events, (std::vector<Event>{{16, "v loaded"}, {76, "v completed"}}));
    const platform::AdPlaceholder placeholder = Sdk().Placeholder();
    EXPECT_TRUE(placeholder.showing);
    EXPECT_TRUE(placeholder.watched);
    EXPECT_EQ(placeholder.secondsLeft, 0.0f);
    Sdk().CloseAd();
    EXPECT_FALSE(Sdk().Placeholder().showing);
    Run(60);
    EXPECT_EQ(m_Events.size(), 2u) << "a completion grants once";
}

TEST_F(PublisherSdkTest, ExitDialog) {
    int quits = 0;
    Sdk().SetQuitHandler([&quits] { ++quits; });
    Sdk().OpenExitDialog();
    EXPECT_FALSE(Sdk().ExitDialogOpen()) << "headless: counted and closed";
    Sdk().SetInteractive(true);
    Sdk().OpenExitDialog();
    EXPECT_TRUE(Sdk().ExitDialogOpen());
    // Declining closes the dialog without calling the quit handler.
    Sdk().AnswerExitDialog(false);
    EXPECT_EQ(quits, 0);
    Sdk().OpenExitDialog();
    Sdk().AnswerExitDialog(true);
    EXPECT_EQ(quits, 1);
    // Counts the headless opening and the two interactive ones.
    EXPECT_EQ(Sdk().ExitDialogsOpened(), 3);
    // The handler refers to the local quits, so it must be removed before the test returns.
    Sdk().SetQuitHandler({});
}

TEST_F(PublisherSdkTest, CallbackAfterTheAskerIsGoneIsStillDelivered) {
    InitializeAndWait();
    auto alive = std::make_shared<int>(0);
    {
        // The listener holds only a weak pointer, as a caller that may disappear would. The braces
        // end the asker's scope before the video runs, and the increment shows that the callback
        // still arrived. The empty first callback shows that a listener may leave one out.
        std::weak_ptr<int> weak = alive;
        Sdk().ShowRewardedVideo({{}, [weak] {
                                     if (auto p = weak.lock()) {
                                         ++*p;
                                     }
                                 }});
    }
    Run(100);
    EXPECT_EQ(*alive, 1);
}

// The driver runs every frame: idle or with an ad counting down, a frame
// allocates nothing.
TEST_F(PublisherSdkTest, FramesWithoutADueStepAllocateNothing) {
    InitializeAndWait();
    // Lets anything left over from initialisation finish before allocations are counted.
    Run(5);
    {
        testing_support::AllocationScope idle;
        Run(100);
        EXPECT_EQ(idle.Count(), 0u);
    }
    Sdk().ShowRewardedVideo(VideoListener("v"));
    // The request follows frame 113, so the video loads in frame 120 and is reported in 121,
    // before counting starts. The 30 counted frames end at 163, while the video ends only in frame
    // 180, so no step falls due among them.
    Run(20);
    ASSERT_TRUE(Sdk().Placeholder().showing);
    {
        testing_support::AllocationScope showing;
        Run(30);
        EXPECT_EQ(showing.Count(), 0u);
    }
}

// Each case parses json into default settings; check then looks at the result, whether or not
// parsing succeeded.
struct SettingsCase {
    const char* name;
    const char* json;
    bool parses;
    const char* logFragment; // empty: no log line
    bool (*check)(const PublisherSettings&);
};

// A bad value costs only its own field: it keeps the default, is logged by name, and parsing still
// returns true. Only text that isn't a JSON object returns false. The key ending in "g" has the
// right length, so the digit check alone can refuse it, while "abc123" has valid digits and fails
// on length.
const SettingsCase kSettingsCases[] = {
    {"full file",
     R"({"appKey": "0123456789abcdef0123456789abcdef0123456789abcdef", "adsEnabled": false,
         "initFails": true, "initFailMessage": "down", "rewardedOutcome": "skip",
         "initDelaySeconds": 1, "loadDelaySeconds": 2, "interstitialSeconds": 3,
         "rewardedSeconds": 4, "skipAfterSeconds": 0.5, "useExitDialog": true})",
     true, "",
     [](const PublisherSettings& s) {
         // The numbers in this case are exact in binary, so comparing floats with == is reliable
         // here.
         return s.appKey.size() == 48 && !s.adsEnabled && s.initFails &&
                s.initFailMessage == "down" && s.rewardedOutcome == RewardedOutcome::Skip &&
                s.initDelaySeconds == 1.0f && s.loadDelaySeconds == 2.0f &&
                s.interstitialSeconds == 3.0f && s.rewardedSeconds == 4.0f &&
                s.skipAfterSeconds == 0.5f && s.useExitDialog;
     }},
    {"fail to load", R"({"rewardedOutcome": "failToLoad"})", true, "",
     [](const PublisherSettings& s) { return s.rewardedOutcome == RewardedOutcome::FailToLoad; }},
    {"short key is refused", R"({"appKey": "abc123"})", true, "appKey",
     [](const PublisherSettings& s) { return s.appKey.empty(); }},
    {"key with a non-hex character is refused",
     R"({"appKey": "0123456789abcdef0123456789abcdef0123456789abcdeg"})", true, "appKey",
     [](const PublisherSettings& s) { return s.appKey.empty(); }},
    {"negative delay keeps the default", R"({"loadDelaySeconds": -1})", true, "loadDelaySeconds",
     [](const PublisherSettings& s) { return s.loadDelaySeconds == 0.5f; }},
    {"huge delay keeps the default", R"({"rewardedSeconds": 1e9})", true, "rewardedSeconds",
     [](const PublisherSettings& s) { return s.rewardedSeconds == 5.0f; }},
    {"delay as text keeps the default", R"({"initDelaySeconds": "1"})", true, "initDelaySeconds",
     [](const PublisherSettings& s) { return s.initDelaySeconds == 0.5f; }},
    {"unknown outcome keeps complete", R"({"rewardedOutcome": "sometimes"})", true,
     "rewardedOutcome",
     [](const PublisherSettings& s) { return s.rewardedOutcome == RewardedOutcome::Complete; }},
    {"flag as number keeps the default", R"({"adsEnabled": 0})", true, "adsEnabled",
     [](const PublisherSettings& s) { return s.adsEnabled; }},
    {"not JSON", "{adsEnabled: false", false, "not a JSON object",
     [](const PublisherSettings& s) { return s.adsEnabled; }},
    {"not an object", "[1, 2]", false, "not a JSON object",
     [](const PublisherSettings& s) { return s.adsEnabled; }},
};

class PublisherSettingsCases : public testing::TestWithParam<SettingsCase> {};

TEST_P(PublisherSettingsCases, Parse) {
    const SettingsCase& c = GetParam();
    engine::Debug::SetStderrEnabled(false);
    engine::LogCapture log;
    // Starts from the defaults, which is what lets the checks see that a refused value left its
    // field alone.
    PublisherSettings settings;
    EXPECT_EQ(PublisherSettings::Parse(c.json, "publisher.json", settings), c.parses);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_TRUE(c.check(settings));
    if (*c.logFragment == '\0') {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_TRUE(log.Contains(c.logFragment));
        // The source name given to Parse must appear in the log, so that a bad setting can be
        // traced to its file.
        EXPECT_TRUE(log.Contains("publisher.json"));
    }
    // A key, good or bad, never reaches the log.
    EXPECT_FALSE(log.Contains("0123456789abcdef")) << "the key was logged";
    EXPECT_FALSE(log.Contains("abc123"));
}

INSTANTIATE_TEST_SUITE_P(Settings, PublisherSettingsCases, testing::ValuesIn(kSettingsCases),
                         testing_support::CaseName<SettingsCase>);

TEST(PublisherSettingsContent, ShippedSettingsCarryAValidKeyAndCompleteVideos) {
    ScopedContentRoot root(SourcePath("content"));
    engine::LogCapture log;
    // Loads through the content root set above, so this checks the real settings file rather than
    // a sample.
    const PublisherSettings settings = PublisherSettings::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(platform::IsValidApplicationKey(settings.appKey));
    // Any other outcome here would mean that watching a video grants nothing.
    EXPECT_EQ(settings.rewardedOutcome, RewardedOutcome::Complete);
    EXPECT_TRUE(settings.adsEnabled);
}

TEST_F(PublisherSdkTest, KeyIsNeverLoggedWhenInitialisationFails) {
    PublisherSettings settings = FastSettings();
    // The key stays valid, so the failure comes from this flag and not from the key check.
    settings.initFails = true;
    Sdk().Configure(settings);
    engine::LogCapture log;
    Sdk().Initialize(InitListener());
    // The failure is answered in frame 8, so the captured lines cover the whole attempt.
    Run(20);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
    }
}

} // namespace
} // namespace platform_test
