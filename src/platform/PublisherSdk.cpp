/*
 * Runs a simulated ad schedule in which only the front request of m_Queue moves through its
 * phases. Initialize and the Show calls just record what is wanted and make sure the driver
 * exists. Advance, run once a frame, answers a due initialisation, steps the front request until
 * nothing more is due, then hands the collected callbacks to the worker in order. Each timed step
 * is stamped with the moment it fell due, not with the frame that noticed it, so uneven frames do
 * not stretch the schedule.
 */
#include "platform/PublisherSdk.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "platform/PublisherSdkDriver.h"

#include <algorithm>

namespace platform {

PublisherSdk& PublisherSdk::Instance() {
    static PublisherSdk sdk;
    return sdk;
}

PublisherSdk::PublisherSdk() : m_Settings(PublisherSettings::Load()) {}

// Dropped requests get no callback, but callbacks already handed to the worker still run. The
// driver, the interactive flag and the quit handler are kept.
void PublisherSdk::Configure(PublisherSettings settings) {
    m_Settings = std::move(settings);
    m_Queue.clear();
    m_Outbox.clear();
    m_InitListener.reset();
    m_InitPending = false;
    m_Initialized = false;
    m_ExitDialogOpen = false;
    m_InterstitialsShown = 0;
    m_ExitDialogsOpened = 0;
    m_Now = Now();
    m_FreeSince = m_Now;
}

double PublisherSdk::Now() const {
    return engine::Time::GetUnscaledTime();
}

// Without a runtime this does nothing, and the next Initialize or Show call tries again.
void PublisherSdk::EnsureDriver() {
    if (m_Driver || !engine::Runtime::Exists()) {
        return;
    }
    engine::GameObject* object = engine::GameObject::Create("PublisherSdk");
    engine::GameObject::DontDestroyOnLoad(object);
    m_Driver = object->AddComponent<PublisherSdkDriver>();
}

// A second call before the answer replaces the listener and restarts the delay. IsInitialized
// keeps its old value until the new answer is due.
void PublisherSdk::Initialize(SdkInitListener listener) {
    m_InitListener = std::make_shared<SdkInitListener>(std::move(listener));
    m_InitPending = true;
    m_InitDue = Now() + m_Settings.initDelaySeconds;
    EnsureDriver();
}

void PublisherSdk::ShowInterstitial() {
    // Interstitials are not stacked: a second one while any ad is up or
    // waiting would only keep the player out of the game longer.
    if (!m_Queue.empty()) {
        return;
    }
    m_Queue.push_back(Request{AdKind::Interstitial, nullptr, Phase::Waiting, Now()});
    EnsureDriver();
}

// Unlike interstitials, rewarded videos queue behind any ad. The listener is shared because its
// callbacks run after the request may have left the queue.
void PublisherSdk::ShowRewardedVideo(RewardedVideoListener listener) {
    m_Queue.push_back(Request{AdKind::RewardedVideo,
                              std::make_shared<RewardedVideoListener>(std::move(listener)),
                              Phase::Waiting, Now()});
    EnsureDriver();
}

void PublisherSdk::OpenExitDialog() {
    ++m_ExitDialogsOpened;
    if (m_Interactive) {
        m_ExitDialogOpen = true;
    } else {
        engine::Debug::Log("exit dialog opened");
    }
}

void PublisherSdk::AnswerExitDialog(bool quit) {
    if (!m_ExitDialogOpen) {
        return;
    }
    // Cleared before the handler runs, so the handler sees the dialog closed and a second answer
    // does nothing.
    m_ExitDialogOpen = false;
    if (quit && m_QuitHandler) {
        m_QuitHandler();
    }
}

float PublisherSdk::ShowSeconds(const Request& request) const {
    return request.kind == AdKind::RewardedVideo ? m_Settings.rewardedSeconds
                                                 : m_Settings.interstitialSeconds;
}

AdPlaceholder PublisherSdk::Placeholder() const {
    AdPlaceholder placeholder;
    if (m_Queue.empty()) {
        return placeholder;
    }
    const Request& front = m_Queue.front();
    if (front.phase != Phase::Showing && front.phase != Phase::Watched) {
        return placeholder;
    }
    placeholder.showing = true;
    placeholder.kind = front.kind;
    placeholder.watched = front.phase == Phase::Watched;
    if (!placeholder.watched) {
        // A five-second video showing since 10.5 has 3.5 seconds left at 12. The clamp covers a
        // call made after the end but before Advance has moved the phase on.
        const double left = front.phaseStart + ShowSeconds(front) - Now();
        placeholder.secondsLeft = static_cast<float>(std::max(left, 0.0));
    }
    return placeholder;
}

void PublisherSdk::CloseAd() {
    if (m_Queue.empty()) {
        return;
    }
    const Phase phase = m_Queue.front().phase;
    if (phase == Phase::Showing || phase == Phase::Watched) {
        // Closed during the countdown: the completion never comes.
        CloseFront(Now());
    }
}

// Destroys the front request, so callers must not use a reference to it afterwards. The time
// passed in is when the next ad may start loading.
void PublisherSdk::CloseFront(double at) {
    m_Queue.pop_front();
    m_FreeSince = at;
}

// The queue must not be empty. True means the phase changed or the request was removed, so the
// caller should look at the front again.
bool PublisherSdk::StepFront(double now) {
    Request& request = m_Queue.front();
    const bool rewarded = request.kind == AdKind::RewardedVideo;
    switch (request.phase) {
    case Phase::Waiting:
        // A request made at 10 behind an ad that closes at 12 starts loading at 12; one made at 15
        // starts at 15.
        request.phaseStart = std::max(request.phaseStart, m_FreeSince);
        request.phase = Phase::Loading;
        return true;
    case Phase::Loading: {
        const double loaded = request.phaseStart + m_Settings.loadDelaySeconds;
        if (now < loaded) {
            return false;
        }
        // Tested when loading ends, not when the ad was asked for, so an initialisation that
        // succeeds meanwhile still counts.
        const bool loads = m_Initialized && m_Settings.adsEnabled &&
                           !(rewarded && m_Settings.rewardedOutcome == RewardedOutcome::FailToLoad);
        if (!loads) {
            if (rewarded) {
                engine::Debug::Log("rewarded video failed to load");
            }
            CloseFront(loaded);
            return true;
        }
        if (rewarded) {
            // Captures the shared listener rather than the request, which may be gone when the
            // callback runs.
            m_Outbox.emplace_back([listener = request.listener] {
                if (listener->onAdLoaded) {
                    listener->onAdLoaded();
                }
            });
        } else {
            ++m_InterstitialsShown;
        }
        request.phase = Phase::Showing;
        request.phaseStart = loaded;
        return true;
    }
    case Phase::Showing: {
        const double duration = ShowSeconds(request);
        if (rewarded && m_Settings.rewardedOutcome == RewardedOutcome::Skip) {
            // The earlier of the two times wins, so a skip delay longer than the video closes it
            // at its normal end, still without a completion.
            const double skipped =
                request.phaseStart + std::min<double>(m_Settings.skipAfterSeconds, duration);
            if (now < skipped) {
                return false;
            }
            CloseFront(skipped);
            return true;
        }
        const double end = request.phaseStart + duration;
        if (now < end) {
            return false;
        }
        // Completion is queued when the countdown ends, so closing the watched ad later does not
        // take the reward back.
        if (rewarded) {
            m_Outbox.emplace_back([listener = request.listener] {
                if (listener->onAdCompleted) {
                    listener->onAdCompleted();
                }
            });
        }
        request.phase = Phase::Watched;
        request.phaseStart = end;
        // Headless, with default times, a rewarded video asked for at 10 shows at 10.5 and ends at
        // 15.5, when the next starts loading. In the window it stays Watched until CloseAd.
        if (!m_Interactive) {
            CloseFront(end);
        }
        return true;
    }
    case Phase::Watched:
        return false;
    }
    return false;
}

void PublisherSdk::Advance(double now) {
    m_Now = now;
    // Handled before the queue, so an ad whose loading ends in this same frame already sees the
    // new state.
    if (m_InitPending && now >= m_InitDue) {
        m_InitPending = false;
        std::string failure;
        if (m_Settings.initFails) {
            failure = m_Settings.initFailMessage;
        } else if (!IsValidApplicationKey(m_Settings.appKey)) {
            failure = "no valid application key is configured";
        }
        // Set now, while the listener hears of it later through the main-thread queue. It must be
        // read before the text is moved into the callback.
        m_Initialized = failure.empty();
        m_Outbox.emplace_back([listener = m_InitListener, failure = std::move(failure)] {
            if (failure.empty()) {
                if (listener->onInitialized) {
                    listener->onInitialized(SdkUser{"local-user"});
                }
            } else if (listener->onInitializationFailed) {
                listener->onInitializationFailed(failure);
            }
        });
    }
    // One long frame can pass through several phases or ads. The loop ends because each true step
    // advances a phase or removes a request.
    while (!m_Queue.empty() && StepFront(now)) {
    }
    m_Worker.Deliver(m_Outbox);
}

} // namespace platform
