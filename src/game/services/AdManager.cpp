/*
 * Decides when interstitials, rewarded videos and the exit dialog are shown, and grants what a
 * finished video earned. One instance survives scene loads; its Awake starts the publisher SDK,
 * hooks scene loading and builds the ad panel. Interstitials come from scene loads, from the death
 * and restart counters, and from two direct calls. Rewarded requests all pass through
 * RequestRewarded, whose completion calls a static grant function that writes player preferences,
 * calls a function from the reward sinks, or does both.
 */
#include "game/services/AdManager.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/services/AdPanel.h"
#include "game/services/AdRewardSinks.h"
#include "game/services/OptionsLogic.h"
#include "game/services/ReviewSystem.h"
#include "game/services/SkinShopManager.h"
#include "platform/PublisherSdk.h"

#include <memory>

namespace game {

using engine::GameObject;

engine::Handle<AdManager> AdManager::instance;

void AdManager::Reflect(engine::reflect::TypeBuilder<AdManager>& type) {
    type.Field("restartCount", &AdManager::restartCount).Field("dieCount", &AdManager::dieCount);
}

void AdManager::Awake() {
    if (instance.Get() != nullptr && instance.Get() != this) {
        // A scene loaded again brings its own copy; the first one stays.
        engine::Object::Destroy(GetGameObject());
        return;
    }
    // Marks the copy that went through the full setup. A duplicate returns before this, so its
    // OnDestroy does not remove a scene hook it never added.
    m_Live = true;
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
    platform::PublisherSdk& sdk = platform::PublisherSdk::Instance();
    appKey = sdk.Settings().appKey;
    // The callbacks hold a handle instead of this, because the SDK may answer after the object is
    // destroyed; they check it before touching the object.
    engine::Handle<AdManager> self(this);
    sdk.Initialize(platform::SdkInitListener{[self](const platform::SdkUser&) {
                                                 if (AdManager* ads = self.Get()) {
                                                     ads->initialized = true;
                                                 }
                                             },
                                             [](const std::string& message) {
                                                 engine::Debug::LogFormat(
                                                     "ads: SDK initialisation failed: {}", message);
                                             }});
    // Every later load. The load that brought the hooks notifies in the frame
    // they woke in; that one shows nothing.
    const int createdFrame = engine::Time::GetFrameCount();
    m_SceneLoadedId = engine::SceneManager::AddSceneLoaded([self, createdFrame](engine::Scene&) {
        if (self.Get() != nullptr && engine::Time::GetFrameCount() != createdFrame) {
            platform::PublisherSdk::Instance().ShowInterstitial();
        }
    });
    instance = this;
    // Created as a child of this object, so the panel persists across scene loads along with it.
    GameObject* panel = GameObject::Create("AdPanel", GetTransform());
    panel->AddComponent<AdPanel>()->Build();
}

void AdManager::OnDestroy() {
    if (!m_Live) {
        return;
    }
    engine::SceneManager::RemoveSceneLoaded(m_SceneLoadedId);
    // Cleared only when it still points here, so the end of one copy cannot unset another.
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

void AdManager::Update() {
    if (engine::Input::GetButtonDown("Escape")) {
        OfferExitDialog();
    }
}

void AdManager::OnApplicationQuit() {
    OfferExitDialog();
}

// Shared by the Escape button and the quit notification. The open check keeps a second press from
// opening the dialog on top of itself.
void AdManager::OfferExitDialog() {
    platform::PublisherSdk& sdk = platform::PublisherSdk::Instance();
    if (sdk.UseExitDialog() && !sdk.ExitDialogOpen()) {
        sdk.OpenExitDialog();
    }
}

void AdManager::countDie() {
    ++dieCount;
    PaceInterstitial(dieCount);
}

void AdManager::countRestart() {
    ++restartCount;
    PaceInterstitial(restartCount);
}

// Each counter is compared with the limit on its own, not as a sum: one short of the limit in both
// deaths and restarts still shows nothing. Whichever gets there first clears both, so the wait
// after an ad starts from zero for either cause.
void AdManager::PaceInterstitial(int counter) {
    if (counter < kPacingLimit) {
        return;
    }
    dieCount = 0;
    restartCount = 0;
    platform::PublisherSdk::Instance().ShowInterstitial();
}

void AdManager::showTrain() {
    // The intro scene is recognised by its build index, so moving it in the build order means
    // changing kIntroSceneIndex too.
    if (engine::SceneManager::GetActiveScene().GetBuildIndex() == kIntroSceneIndex) {
        return;
    }
    platform::PublisherSdk::Instance().ShowInterstitial();
}

void AdManager::showMultiplayer() {
    if (once) {
        return;
    }
    // Set before the ad is requested, so repeated calls return early whether or not an ad was
    // actually shown.
    once = true;
    platform::PublisherSdk::Instance().ShowInterstitial();
}

// Each completion grants what its own request asked for: the argument travels
// with the video, so a second request made while the first video loads
// cannot change the first one's reward.
void AdManager::RequestRewarded(void (*grant)(int, engine::Handle<engine::Component>), int argument,
                                engine::Handle<engine::Component> hud) {
    // Lives on the heap and is shared by all copies of the completion callback. A completion
    // reported twice for one request therefore grants once, while each new request starts with its
    // own false flag.
    auto granted = std::make_shared<bool>(false);
    platform::PublisherSdk::Instance().ShowRewardedVideo(
        platform::RewardedVideoListener{[] { engine::Debug::Log("onAdsLoad"); },
                                        [grant, argument, hud, granted] {
                                            if (*granted) {
                                                return;
                                            }
                                            *granted = true;
                                            grant(argument, hud);
                                        }});
}

void AdManager::ShowRewardDie() {
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // RequestRewarded takes. The unused argument is passed as 0.
    RequestRewarded([](int, engine::Handle<engine::Component>) { GetReward(); }, 0, nullptr);
}

void AdManager::ShowReward(engine::Component* cn) {
    engine::Handle<engine::Component> hud(cn);
    // The field records the latest caller, but the reward goes to the handle passed along below. A
    // second call from another HUD does not redirect the first video's star.
    controller = hud;
    RequestRewarded([](int, engine::Handle<engine::Component> h) { GetRewardStar(h); }, 0, hud);
}

void AdManager::ShowRewardUnlockLevel(int level) {
    levelToUnlock = level;
    RequestRewarded([](int card, engine::Handle<engine::Component>) { GetRewardUnlockLevel(card); },
                    level, nullptr);
}

void AdManager::ShowSkinReward(int skin) {
    // Shares levelToUnlock with ShowRewardUnlockLevel. The grant functions take their number as an
    // argument and never read this field, so one request overwriting it does not affect the other.
    levelToUnlock = skin;
    RequestRewarded([](int shown, engine::Handle<engine::Component>) { GetSkinReward(shown); },
                    skin, nullptr);
}

void AdManager::MultiplayerReward() {
    RequestRewarded([](int, engine::Handle<engine::Component>) { GetMultiplayerReward(); }, 0,
                    nullptr);
}

void AdManager::GetReward() {
    if (auto* finish = GetAdRewardSinks().finishLevel) {
        finish();
    }
}

void AdManager::GetRewardStar(engine::Handle<engine::Component> hud) {
    engine::Component* target = hud.Get();
    auto* star = GetAdRewardSinks().extraStar;
    // The HUD may have been destroyed while the video played; the handle then yields null and no
    // star is given.
    if (target != nullptr && star != nullptr) {
        star(target);
    }
}

void AdManager::GetRewardUnlockLevel(int level) {
    // Level 4 stores "Towers" and level 3 stores "Park". Other numbers store nothing, yet the
    // unlock function below still runs. The flag is written first so that a function reading the
    // preferences finds it.
    if (level == 4) {
        engine::PlayerPrefs::SetInt("Towers", 1);
    } else if (level == 3) {
        engine::PlayerPrefs::SetInt("Park", 1);
    }
    if (auto* unlock = GetAdRewardSinks().unlockLevel) {
        unlock();
    }
}

void AdManager::GetSkinReward(int skin) {
    // Only skin 3 is stored, and as the string "true" rather than a number, so readers of "Mark"
    // must use the string form. The shop refresh runs for every skin number.
    if (skin == 3) {
        engine::PlayerPrefs::SetString("Mark", "true");
    }
    if (auto* refresh = GetAdRewardSinks().refreshSkinShop) {
        refresh();
    }
}

void AdManager::GetMultiplayerReward() {
    // Written here too, so a completion after the menu is gone still counts.
    engine::PlayerPrefs::SetInt("MP_Tab", 1);
    if (auto* unlock = GetAdRewardSinks().unlockMultiplayer) {
        unlock();
    }
}

// Covers the service components as a group, not just AdManager, so a new one needs its line here.
void RegisterServiceTypes() {
    engine::RegisterComponent<AdManager>();
    engine::RegisterComponent<AdPanel>();
    engine::RegisterComponent<OptionsLogic>();
    engine::RegisterComponent<SkinShopManager>();
    engine::RegisterComponent<RotateSkinShop>();
    engine::RegisterComponent<reviewSistem>();
    engine::RegisterComponent<ButtonStar>();
    engine::RegisterComponent<AcceptGDPR>();
}

} // namespace game
