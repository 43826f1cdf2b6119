#pragma once

#include "engine/animation/Animation.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTween.h"

#include <string>
#include <vector>

namespace game {

class MenuLogic;

// One level card of the menu's carousel. `state` is the card's place:
// 3 the centre, 2 and 4 beside it, 1 and 5 at the edges, anything else off
// screen. The slide clips move the card's transform; the card's UiRect
// follows its transform's x and y, so a clip moves the picture.
class MenuButton final : public engine::Component {
    PARKOUR_COMPONENT(MenuButton, engine::Component)

public:
    engine::Handle<engine::Animation> anim;
    int lvl = 0; // build index of the card's scene
    engine::Handle<MenuLogic> logic;
    int state = 0;
    std::vector<std::string> timesText; // the three star time limits
    std::vector<engine::Handle<engine::ui::Text>> timerText;
    engine::Handle<engine::ui::UiTween> tween;               // optional
    std::vector<engine::Handle<engine::ui::Image>> deactive; // lock marks
    std::vector<engine::Handle<engine::GameObject>> active;  // shown once unlocked
    engine::Handle<engine::ui::Button> but;
    // Shown instead of the unlock while the card's scene is not in the build.
    engine::Handle<engine::GameObject> comingSoon;

    static constexpr int kCentre = 3;

    static void Reflect(engine::reflect::TypeBuilder<MenuButton>& type);

    // A carousel move towards the next card (every card steps left).
    void ButtonMoveCenter();
    // A move back to the previous card (every card steps right).
    void ButtonBackCenter();
    void UpdateTimerText();
    // Takes the lock marks away; a card whose scene is missing stays locked.
    void UnlockMap();
    // The card's scene is in the build and its file exists.
    bool SceneAvailable() const;

private:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void Play(const char* clip);
    void SetButton(bool enabled);
    void TweenStep();
    void BecomeCentred();
};

// On the mode button (timed run / free run).
class CheckpointButton final : public engine::Component {
    PARKOUR_COMPONENT(CheckpointButton, engine::Component)

public:
    engine::Handle<MenuLogic> logic;

    static void Reflect(engine::reflect::TypeBuilder<CheckpointButton>& type);

    // After every carousel move, with the new centred card.
    void CheckStatus(int state);
};

} // namespace game
