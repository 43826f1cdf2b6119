#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace game {

// The story comics of the first launch: pages through the pictures and
// their caption boxes, then starts the introductory level.
class ComicsManager final : public engine::Component {
    PARKOUR_COMPONENT(ComicsManager, engine::Component)

public:
    engine::Handle<engine::ui::Image> mainImg;
    std::vector<std::string> slides; // page pictures
    std::vector<engine::Handle<engine::GameObject>> boxText;
    engine::Handle<engine::GameObject> loadingScreen;
    engine::Handle<engine::AudioSource> source;
    std::string clip;
    int curpage = 0;

    // The page index at which a page turn ends the comics.
    static constexpr int kLastPage = 6;

    static void Reflect(engine::reflect::TypeBuilder<ComicsManager>& type);

    void NextPage();
    // Called by the page-turn animation between its closing and opening half.
    void ChangeSprite();
    void ChangeBox();
    void SkipComics();

private:
    void Awake() override;
    void OnEnable() override;
    void PageClosed();

    engine::ScopedConnection m_ClosedConnection;
};

// One operation: back to the main menu.
class Timer final : public engine::Component {
    PARKOUR_COMPONENT(Timer, engine::Component)

public:
    void Open();
};

} // namespace game
