#include "game/services/AdPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "platform/PublisherSdk.h"

#include <cmath>
#include <fmt/format.h>
#include <string>

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;

// The parent is given at creation, so position and size are relative to it; the other helpers add
// their visuals to the returned object.
GameObject* Widget(const char* name, GameObject* parent, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, parent->GetTransform());
    auto* rect = object->AddComponent<engine::ui::UiRect>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

engine::ui::Text* Label(GameObject* parent, Vector2 position, Vector2 size, int fontSize,
                        std::string_view caption) {
    auto* text = Widget("Label", parent, position, size)->AddComponent<engine::ui::Text>();
    text->SetFontSize(fontSize);
    text->SetColor(engine::Color::White());
    text->SetAlignment(engine::ui::TextAlignment::MiddleCenter);
    text->SetText(caption);
    return text;
}

// The caption is a child label as large as the button. captionOut receives that label when the
// text must change later; pass nullptr for a fixed caption.
engine::ui::Button* PanelButton(GameObject* parent, const char* name, Vector2 position,
                                std::string_view caption, engine::ui::Text** captionOut) {
    GameObject* object = Widget(name, parent, position, {360, 100});
    object->AddComponent<engine::ui::Image>()->SetColor({0.2f, 0.2f, 0.24f, 1.0f});
    auto* button = object->AddComponent<engine::ui::Button>();
    engine::ui::Text* text = Label(object, {0, 0}, {360, 100}, 40, caption);
    if (captionOut != nullptr) {
        *captionOut = text;
    }
    return button;
}

// Anchors at (0,0) and (1,1) with a zero size delta stretch the rectangle to its parent's edges,
// so the backdrop covers the screen at any resolution.
GameObject* Backdrop(const char* name, GameObject* parent, engine::Color color) {
    GameObject* object = GameObject::Create(name, parent->GetTransform());
    auto* rect = object->AddComponent<engine::ui::UiRect>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    object->AddComponent<engine::ui::Image>()->SetColor(color);
    return object;
}

} // namespace

void AdPanel::Build() {
    GameObject* root = GetGameObject();
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(kSortingOrder);

    GameObject* ad = Backdrop("Ad", root, {0.02f, 0.02f, 0.03f, 1.0f});
    m_Kind = Label(ad, {0, 160}, {1400, 120}, 72, "");
    m_Seconds = Label(ad, {0, 20}, {1400, 90}, 48, "");
    Label(ad, {0, -80}, {1400, 70}, 32, "Advertisement placeholder");
    engine::ui::Text* caption = nullptr;
    // The handler captures nothing and goes through the SDK singleton, so it holds no pointer to
    // this panel.
    PanelButton(ad, "Close", {0, -260}, "Close", &caption)->AddClickHandler([] {
        platform::PublisherSdk::Instance().CloseAd();
    });
    m_CloseCaption = caption;
    // Hidden only after its children exist; Update shows it when the SDK reports an ad.
    ad->SetActive(false);
    m_Ad = ad;

    GameObject* exit = Backdrop("ExitDialog", root, {0.0f, 0.0f, 0.0f, 0.85f});
    Label(exit, {0, 120}, {1400, 120}, 64, "Quit the game?");
    PanelButton(exit, "Quit", {-220, -120}, "Quit", nullptr)->AddClickHandler([] {
        platform::PublisherSdk::Instance().AnswerExitDialog(true);
    });
    PanelButton(exit, "Stay", {220, -120}, "Stay", nullptr)->AddClickHandler([] {
        platform::PublisherSdk::Instance().AnswerExitDialog(false);
    });
    exit->SetActive(false);
    m_Exit = exit;
}

// Runs on the root object, which stays active while the two overlays below it are switched. The
// exit dialog is handled first because the ad part returns early.
void AdPanel::Update() {
    const platform::PublisherSdk& sdk = platform::PublisherSdk::Instance();
    if (GameObject* exit = m_Exit.Get();
        exit != nullptr && exit->ActiveSelf() != sdk.ExitDialogOpen()) {
        exit->SetActive(sdk.ExitDialogOpen());
    }
    GameObject* ad = m_Ad.Get();
    if (ad == nullptr) {
        return;
    }
    const platform::AdPlaceholder shown = sdk.Placeholder();
    if (ad->ActiveSelf() != shown.showing) {
        ad->SetActive(shown.showing);
        // No countdown of zero or more equals -1, so a newly shown ad gets its texts written even
        // if it starts on the same second as the previous one.
        m_ShownSeconds = -1;
        if (engine::ui::Text* kind = m_Kind.Get()) {
            kind->SetText(shown.kind == platform::AdKind::RewardedVideo ? "Rewarded video"
                                                                        : "Interstitial ad");
        }
    }
    if (!shown.showing) {
        return;
    }
    // Texts change once a second, not every frame.
    const int seconds = static_cast<int>(std::ceil(shown.secondsLeft));
    // The watched flag is compared as well, because it can change while the rounded second stays
    // the same.
    if (seconds == m_ShownSeconds && shown.watched == m_ShownWatched) {
        return;
    }
    m_ShownSeconds = seconds;
    m_ShownWatched = shown.watched;
    if (engine::ui::Text* text = m_Seconds.Get()) {
        const bool rewarded = shown.kind == platform::AdKind::RewardedVideo;
        if (shown.watched) {
            text->SetText(rewarded ? "Reward earned" : "Ad finished");
        } else {
            text->SetText(fmt::format("{} s left", seconds));
        }
    }
    if (engine::ui::Text* caption = m_CloseCaption.Get()) {
        // Only a rewarded video that is not yet watched warns about losing the reward; an
        // interstitial keeps the plain caption throughout.
        const bool early = !shown.watched && shown.kind == platform::AdKind::RewardedVideo;
        caption->SetText(early ? "Close (no reward)" : "Close");
    }
}

} // namespace game
