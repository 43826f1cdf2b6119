/*
 * Turns comic pages by letting a UI animation drive the page change. NextPage only starts the
 * animation; the closed handler then swaps the picture, advances curpage, swaps the caption box
 * and opens the picture again. ChangeSprite has to run before ChangeBox, because the box is picked
 * with the advanced curpage.
 */
#include "game/level/ComicsManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiTween.h"
#include "game/level/LevelScenes.h"

namespace game {

namespace {
// Gives null for an index outside the list, so callers can pass curpage or curpage - 1 unchecked.
engine::GameObject* At(const std::vector<engine::Handle<engine::GameObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return nullptr;
    }
    return list[static_cast<size_t>(index)].Get();
}

void PlayOpenClose(engine::GameObject* object) {
    if (object == nullptr) {
        return;
    }
    if (auto* tween = object->GetComponent<engine::ui::UiTween>()) {
        tween->OpenClose();
    }
}
} // namespace

void ComicsManager::Reflect(engine::reflect::TypeBuilder<ComicsManager>& type) {
    type.Field("mainImg", &ComicsManager::mainImg)
        .Field("slides", &ComicsManager::slides)
        .Field("boxText", &ComicsManager::boxText)
        .Field("loadingScreen", &ComicsManager::loadingScreen)
        .Field("source", &ComicsManager::source)
        .Field("clip", &ComicsManager::clip)
        .Field("curpage", &ComicsManager::curpage);
}

void ComicsManager::Awake() {
    // The page turn: when the picture has closed, the next page goes in and
    // the picture opens again.
    if (engine::ui::Image* image = mainImg.Get()) {
        if (auto* tween = image->GetComponent<engine::ui::UiTween>()) {
            // The handler captures this, so the connection is kept in a member and ends with the
            // component.
            m_ClosedConnection = tween->AddClosedHandler([this] { PageClosed(); });
        }
    }
}

void ComicsManager::OnEnable() {
    if (engine::AudioSource* s = source.Get()) {
        s->SetClip(clip);
        s->Play();
    }
}

void ComicsManager::PageClosed() {
    ChangeSprite();
    ChangeBox();
    if (engine::ui::Image* image = mainImg.Get()) {
        if (auto* tween = image->GetComponent<engine::ui::UiTween>()) {
            tween->Open();
        }
    }
}

void ComicsManager::NextPage() {
    if (curpage == kLastPage) {
        SkipComics();
    }
    if (engine::ui::Image* image = mainImg.Get()) {
        PlayOpenClose(image->GetGameObject());
    }
    // The caption animated here belongs to the page being left, since curpage advances only once
    // the picture has closed.
    PlayOpenClose(At(boxText, curpage));
}

void ComicsManager::ChangeSprite() {
    if (engine::ui::Image* image = mainImg.Get();
        image != nullptr && curpage >= 0 && curpage < static_cast<int>(slides.size())) {
        image->SetSprite(slides[static_cast<size_t>(curpage)]);
    }
    // Advances even when no picture was set, so the captions keep moving. From curpage 0,
    // slides[0] goes in and curpage becomes 1; ChangeBox then shows boxText[1] and hides
    // boxText[0].
    curpage += 1;
}

void ComicsManager::ChangeBox() {
    if (engine::GameObject* box = At(boxText, curpage)) {
        box->SetActive(true);
    }
    engine::Debug::LogFormat("{}", curpage);
    if (engine::GameObject* previous = At(boxText, curpage - 1)) {
        previous->SetActive(false);
    }
}

void ComicsManager::SkipComics() {
    // The loading screen goes up before the load is requested, to cover it.
    if (engine::GameObject* screen = loadingScreen.Get()) {
        screen->SetActive(true);
    }
    engine::SceneManager::LoadScene(kIntroScene);
    engine::PlayerPrefs::SetInt("ShowComics", 1);
}

void Timer::Open() {
    engine::SceneManager::LoadScene(kMenuScene);
}

} // namespace game
