/*
 * Runs the skin shop: browsing the previews, choosing a skin, and unlocking the locked one through
 * a rewarded video. currentSkin is the preview on show and chooseSkin the stored choice;
 * LockedCheck compares them and sets the buttons after every move. A reward returns through the
 * sink registered in Awake, which calls RewardGet on the live shop. Opening and closing the panel
 * also hides and restores other scene objects.
 */
#include "game/services/SkinShopManager.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/Text.h"
#include "game/services/AdManager.h"
#include "game/services/AdRewardSinks.h"

namespace game {

namespace {
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

// For component handles: switches the component's whole object. Handles to a GameObject pick the
// plain overload above.
template <typename T> void SetShown(const engine::Handle<T>& component, bool shown) {
    if (T* c = component.Get()) {
        c->GetGameObject()->SetActive(shown);
    }
}

// A sink is a plain function pointer and cannot carry a shop, so the live one is looked up when
// the reward arrives; if none exists, nothing happens.
void RefreshShop() {
    if (SkinShopManager* shop = SkinShopManager::instance.Get()) {
        shop->RewardGet();
    }
}
} // namespace

engine::Handle<SkinShopManager> SkinShopManager::instance;

void SkinShopManager::Reflect(engine::reflect::TypeBuilder<SkinShopManager>& type) {
    type.Field("NameField", &SkinShopManager::NameField)
        .Field("players", &SkinShopManager::players)
        .Field("buttonLeft", &SkinShopManager::buttonLeft)
        .Field("buttonRight", &SkinShopManager::buttonRight)
        .Field("choiceButton", &SkinShopManager::choiceButton)
        .Field("rewardButton", &SkinShopManager::rewardButton)
        .Field("choiseButtonText", &SkinShopManager::choiseButtonText)
        .Field("mainMenu", &SkinShopManager::mainMenu)
        .Field("multiplayerMenu", &SkinShopManager::multiplayerMenu)
        .Field("hiddenWhileOpen", &SkinShopManager::hiddenWhileOpen);
}

void SkinShopManager::Awake() {
    // Copy, change one entry, write back: setting a fresh table would erase the callbacks other
    // modules registered.
    AdRewardSinks sinks = GetAdRewardSinks();
    sinks.refreshSkinShop = &RefreshShop;
    SetAdRewardSinks(sinks);
    instance = this;
}

void SkinShopManager::Start() {
    instance = this;
}

void SkinShopManager::OnDestroy() {
    // Clears the pointer only if it is still this shop, so a newer instance that has taken over
    // stays reachable.
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

// Only ever unlocks: any stored value other than "true" leaves markLocked as it is.
void SkinShopManager::ReadMark() {
    if (engine::PlayerPrefs::GetString("Mark") == "true") {
        markLocked = false;
    }
}

// The lock state and the stored choice are loaded before LockedCheck, which depends on both.
// currentSkin is not reset, so reopening the same shop returns to the skin last viewed.
void SkinShopManager::OnEnable() {
    instance = this;
    for (const auto& object : hiddenWhileOpen) {
        SetShown(object, false);
    }
    ReadMark();
    chooseSkin = engine::PlayerPrefs::GetInt("Skin", 0);
    // Each preview is set explicitly, which leaves exactly the current one visible whatever state
    // the scene had them in.
    for (int i = 0; i < static_cast<int>(players.size()); ++i) {
        SetShown(players[static_cast<size_t>(i)], i == currentSkin);
    }
    ShowSkin(currentSkin);
    SetShown(buttonLeft, currentSkin != 0);
    SetShown(buttonRight, currentSkin != kLockedSkin);
    LockedCheck();
}

void SkinShopManager::OnDisable() {
    for (const auto& object : hiddenWhileOpen) {
        SetShown(object, true);
    }
    // The previews are scene objects of their own: they leave with the shop.
    for (const auto& player : players) {
        SetShown(player, false);
    }
}

void SkinShopManager::SetCaption(const char* key) {
    if (engine::ui::LocalizedCaption* caption = choiseButtonText.Get()) {
        caption->SetKey(key);
    }
}

// Restores the unlocked state in full, so nothing remains from the skin viewed before; LockedCheck
// then adjusts it.
void SkinShopManager::OpenPlayer() {
    SetShown(choiceButton, true);
    SetShown(rewardButton, false);
    if (engine::ui::Button* button = choiceButton.Get()) {
        button->SetInteractable(true);
    }
    SetCaption("choose_btn");
}

// OpenPlayer must come first, as it would undo the changes below. For the locked skin the reward
// button replaces the choice button; the stored choice gets the "chosen" caption.
void SkinShopManager::LockedCheck() {
    OpenPlayer();
    if (currentSkin == kLockedSkin && markLocked) {
        SetShown(choiceButton, false);
        SetShown(rewardButton, true);
    }
    if (chooseSkin == currentSkin) {
        SetCaption("chosen_btn");
    }
}

// The name shown is the preview object's own name. An index outside players changes nothing.
void SkinShopManager::ShowSkin(int skin) {
    if (skin < 0 || skin >= static_cast<int>(players.size())) {
        return;
    }
    engine::GameObject* model = players[static_cast<size_t>(skin)].Get();
    SetShown(players[static_cast<size_t>(skin)], true);
    if (engine::ui::Text* name = NameField.Get(); name != nullptr && model != nullptr) {
        name->SetText(model->GetName());
    }
}

// Leaving the first skin brings the left arrow back, and reaching the last hides the right one. At
// the last skin the index stays put and only the buttons are refreshed.
void SkinShopManager::MoveRight() {
    if (currentSkin == 0) {
        SetShown(buttonLeft, true);
    }
    if (currentSkin != kSkinCount - 1) {
        // The list may be shorter than kSkinCount, so the index is checked before the old preview
        // is hidden.
        if (currentSkin < static_cast<int>(players.size())) {
            SetShown(players[static_cast<size_t>(currentSkin)], false);
        }
        ++currentSkin;
        ShowSkin(currentSkin);
        if (currentSkin == kSkinCount - 1) {
            SetShown(buttonRight, false);
        }
    }
    LockedCheck();
}

// Mirror of MoveRight: the index stops at 0, where the left arrow is hidden.
void SkinShopManager::MoveLeft() {
    if (currentSkin == kSkinCount - 1) {
        SetShown(buttonRight, true);
    }
    if (currentSkin != 0) {
        if (currentSkin < static_cast<int>(players.size())) {
            SetShown(players[static_cast<size_t>(currentSkin)], false);
        }
        --currentSkin;
        ShowSkin(currentSkin);
        if (currentSkin == 0) {
            SetShown(buttonLeft, false);
        }
    }
    LockedCheck();
}

void SkinShopManager::ChoicePlayer() {
    // The locked skin cannot be chosen through a stale button.
    if (currentSkin == kLockedSkin && markLocked) {
        return;
    }
    SetCaption("chosen_btn");
    // Stored for the next opening, while chooseSkin is updated so LockedCheck recognises the
    // choice in this one.
    engine::PlayerPrefs::SetInt("Skin", currentSkin);
    chooseSkin = currentSkin;
    engine::Debug::Log("I chose player");
}

void SkinShopManager::ShowRewardSkin() {
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->ShowSkinReward(currentSkin);
    }
}

// Reads the unlock from the preferences, so the grant has to store "Mark" before it calls the
// sink.
void SkinShopManager::RewardGet() {
    ReadMark();
    LockedCheck();
}

void SkinShopManager::OpenClosePanel() {
    // The menu to return to is shown before this object is switched off; OnDisable takes care of
    // the previews and hidden objects.
    SetShown(openFromMenu ? mainMenu : multiplayerMenu, true);
    GetGameObject()->SetActive(false);
}

void RotateSkinShop::Reflect(engine::reflect::TypeBuilder<RotateSkinShop>& type) {
    type.Field("rotSpeed", &RotateSkinShop::rotSpeed)
        .Field("autoSpeed", &RotateSkinShop::autoSpeed);
}

void RotateSkinShop::Update() {
    // While the pointer is held, the drag alone turns the model. Otherwise it spins by autoSpeed
    // degrees per second: 20 over a 0.05 s frame gives 1 degree. Unscaled time keeps it turning
    // when the game's time scale is zero.
    const float degrees = engine::Input::GetPointer()
                              ? DragDegrees(engine::Input::GetAxisRaw("Mouse X"))
                              : autoSpeed * engine::Time::GetUnscaledDeltaTime();
    if (degrees != 0.0f) {
        GetTransform()->Rotate({0.0f, degrees, 0.0f});
    }
}

} // namespace game
