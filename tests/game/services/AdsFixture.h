/*
 * Gives the service tests a fast, repeatable world: an in-memory preference store, an SDK with
 * short delays and a runtime advanced by hand. The SDK settings, the AdManager instance and the
 * active store are global, so the fixture sets them before a test and puts them back afterwards.
 */
#pragma once

#include "app/run/TypeRegistration.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/services/AdManager.h"
#include "platform/PublisherSdk.h"

#include <gtest/gtest.h>

#include <memory>

namespace services_test {

inline constexpr double kFrame = 1.0 / 60.0;

// Ads that answer fast and close by themselves (headless), on an in-memory store.
inline platform::PublisherSettings
FastAds(platform::RewardedOutcome outcome = platform::RewardedOutcome::Complete) {
    platform::PublisherSettings s;
    s.appKey = "0123456789abcdef0123456789ABCDEF0123456789abcdef";
    // At 60 frames a second 0.105 s is 6.3 frames, so the delay ends inside the seventh tick and
    // not on a frame edge where rounding could shift it.
    s.initDelaySeconds = 0.105f;
    s.loadDelaySeconds = 0.105f;
    s.interstitialSeconds = 0.205f;
    s.rewardedSeconds = 0.305f;
    s.skipAfterSeconds = 0.105f;
    s.rewardedOutcome = outcome;
    return s;
}

inline platform::PublisherSdk& Sdk() {
    return platform::PublisherSdk::Instance();
}

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
        Sdk().SetInteractive(false);
        Sdk().Configure(FastAds());
        game::AdManager::instance = nullptr;
    }
    ~AdsFixture() override {
        Sdk().Configure(FastAds());
        game::AdManager::instance = nullptr;
        // Detached here because the store is a member and is freed once this body has finished.
        engine::PlayerPrefs::Use(nullptr);
    }

    // Each call creates another object. While an instance exists, the new one removes itself
    // within the next frame.
    game::AdManager* MakeAds() {
        return engine::GameObject::Create("Ads")->AddComponent<game::AdManager>();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(kFrame);
        }
    }
    // Long enough for every queued ad to load, show and close.
    void DrainAds() { Frames(240); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
};

} // namespace services_test
