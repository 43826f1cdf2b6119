#pragma once

#include "engine/scene/Handle.h"
#include "platform/PublisherSettings.h"
#include "platform/SdkWorker.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PublisherSdkDriver;

// The user record the SDK hands to its initialised callback.
struct SdkUser {
    std::string userId;
};

// Callbacks run on the main thread at the start of a frame (they come from
// the SDK's thread through the engine's main-thread queue). They may outlive
// whoever asked: capture handles, not raw pointers.
struct SdkInitListener {
    std::function<void(const SdkUser&)> onInitialized;
    std::function<void(const std::string& message)> onInitializationFailed;
};

struct RewardedVideoListener {
    std::function<void()> onAdLoaded;
    // Once per video, only when it was watched to the end.
    std::function<void()> onAdCompleted;
};

enum class AdKind { Interstitial, RewardedVideo };

// What a renderer needs to draw the full-screen ad placeholder.
struct AdPlaceholder {
    bool showing = false;
    AdKind kind = AdKind::Interstitial;
    float secondsLeft = 0.0f;
    // The countdown is over: the reward (if any) has been granted.
    bool watched = false;
};

// Stand-in for the publisher's advertising SDK, answering the operations the
// game's ad hooks use. Behaviour comes from PublisherSettings. Ads are shown
// one after another in request order; an interstitial asked for while
// another ad is showing or waiting is dropped. Shows need a successful
// initialisation: before it, or with ads disabled, an interstitial shows
// nothing and a rewarded video fails to load (no callback).
//
// Headless (the default) an ad closes by itself when its countdown ends; in
// the window (SetInteractive(true)) the player closes it with CloseAd(), and
// closing before the countdown ends grants nothing.
//
// Main thread only. The schedule runs on real (unscaled) time, advanced once
// a frame by a small driver object made on first use that survives scene
// loads.
class PublisherSdk {
public:
    static PublisherSdk& Instance();

    // Drops every pending request and the initialisation, then uses settings.
    // The app calls it once at start with PublisherSettings::Load().
    void Configure(PublisherSettings settings);
    const PublisherSettings& Settings() const { return m_Settings; }
    void SetInteractive(bool interactive) { m_Interactive = interactive; }

    // Answers after initDelaySeconds with one of the two callbacks.
    void Initialize(SdkInitListener listener);
    bool IsInitialized() const { return m_Initialized; }
    bool AdsEnabled() const { return m_Settings.adsEnabled; }
    void ShowInterstitial();
    void ShowRewardedVideo(RewardedVideoListener listener);
    bool UseExitDialog() const { return m_Settings.useExitDialog; }
    // In the window the dialog stays open until answered; headless it is
    // counted and closed at once.
    void OpenExitDialog();

    // For the renderer.
    AdPlaceholder Placeholder() const;
    // The placeholder's close button.
    void CloseAd();
    bool ExitDialogOpen() const { return m_ExitDialogOpen; }
    // quit: the player confirmed; the quit handler runs.
    void AnswerExitDialog(bool quit);
    void SetQuitHandler(std::function<void()> handler) { m_QuitHandler = std::move(handler); }

    // Runs every step of the schedule due by now (unscaled seconds) and hands
    // the callbacks to the SDK thread. Called once a frame by the driver.
    void Advance(double now);

    // Ads shown or waiting (tests).
    size_t QueuedAds() const { return m_Queue.size(); }
    int InterstitialsShown() const { return m_InterstitialsShown; }
    int ExitDialogsOpened() const { return m_ExitDialogsOpened; }

    PublisherSdk(const PublisherSdk&) = delete;
    PublisherSdk& operator=(const PublisherSdk&) = delete;

private:
    PublisherSdk();

    enum class Phase { Waiting, Loading, Showing, Watched };
    struct Request {
        AdKind kind = AdKind::Interstitial;
        std::shared_ptr<RewardedVideoListener> listener;
        Phase phase = Phase::Waiting;
        double phaseStart = 0.0;
    };

    void EnsureDriver();
    double Now() const;
    // One step of the front request; false when nothing more is due.
    bool StepFront(double now);
    void CloseFront(double at);
    float ShowSeconds(const Request& request) const;

    PublisherSettings m_Settings;
    SdkWorker m_Worker;
    engine::Handle<PublisherSdkDriver> m_Driver;
    std::vector<std::function<void()>> m_Outbox;
    std::deque<Request> m_Queue;
    std::shared_ptr<SdkInitListener> m_InitListener;
    double m_InitDue = 0.0;
    double m_Now = 0.0;
    // When the ad slot was last freed; the next ad starts loading then.
    double m_FreeSince = 0.0;
    int m_InterstitialsShown = 0;
    int m_ExitDialogsOpened = 0;
    bool m_InitPending = false;
    bool m_Initialized = false;
    bool m_Interactive = false;
    bool m_ExitDialogOpen = false;
    std::function<void()> m_QuitHandler;
};

} // namespace platform
