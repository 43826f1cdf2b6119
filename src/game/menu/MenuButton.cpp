/*
 * Moves a level card through the positions of the menu and unlocks it. The position is kept in
 * state, 3 being the centre: ButtonMoveCenter lowers it by one and ButtonBackCenter raises it by
 * one, playing the clip for the step where there is one. A card reaching the centre hands its
 * scene index to the menu and shows its times through BecomeCentred. Start points the button and
 * animation handles used by those steps at the components on this object. CheckpointButton is
 * separate and makes the button on its own object interactable.
 */
#include "game/menu/MenuButton.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/UiRect.h"
#include "game/level/LevelScenes.h"
#include "game/menu/MenuLogic.h"

namespace game {

void MenuButton::Reflect(engine::reflect::TypeBuilder<MenuButton>& type) {
    type.Field("anim", &MenuButton::anim)
        .Field("lvl", &MenuButton::lvl)
        .Field("logic", &MenuButton::logic)
        .Field("state", &MenuButton::state)
        .Field("timesText", &MenuButton::timesText)
        .Field("timerText", &MenuButton::timerText)
        .Field("tween", &MenuButton::tween)
        .Field("deactive", &MenuButton::deactive)
        .Field("active", &MenuButton::active)
        .Field("but", &MenuButton::but)
        .Field("comingSoon", &MenuButton::comingSoon);
}

void MenuButton::Awake() {
    // Placed where its transform says from the first frame on.
    LateUpdate();
}

void MenuButton::Start() {
    but = GetComponent<engine::ui::Button>();
    anim = GetComponent<engine::Animation>();
    if (engine::GameObject* soon = comingSoon.Get()) {
        soon->SetActive(!SceneAvailable());
    }
}

void MenuButton::LateUpdate() {
    // Only x and y carry over. The rectangle is rewritten on each call, so a position set on it
    // directly does not last.
    if (auto* rect = GetComponent<engine::ui::UiRect>()) {
        const engine::Vector3& p = GetTransform()->GetLocalPosition();
        rect->SetAnchoredPosition({p.x, p.y});
    }
}

bool MenuButton::SceneAvailable() const {
    return SceneInBuild(lvl);
}

void MenuButton::Play(const char* clip) {
    if (engine::Animation* a = anim.Get()) {
        a->Play(clip);
    }
}

void MenuButton::SetButton(bool enabled) {
    if (engine::ui::Button* b = but.Get()) {
        b->SetEnabled(enabled);
    }
}

void MenuButton::TweenStep() {
    if (engine::ui::UiTween* t = tween.Get()) {
        t->OpenClose();
    }
}

void MenuButton::BecomeCentred() {
    if (MenuLogic* menu = logic.Get()) {
        menu->loadlevel = lvl;
    }
    // A card without time labels leaves the text on screen as it is.
    if (!timerText.empty()) {
        UpdateTimerText();
    }
}

// Acts on the position the card is leaving, before state drops. A card at 7 makes two silent
// steps, plays backright from 5, then rightup from 4, and so reaches the centre on its fourth
// step.
void MenuButton::ButtonMoveCenter() {
    switch (state) {
    case 5:
        Play("backright");
        break;
    case 4:
        Play("rightup");
        SetButton(false);
        TweenStep();
        BecomeCentred();
        break;
    case 3:
        Play("a");
        SetButton(true);
        TweenStep();
        break;
    case 2:
        Play("backleft");
        SetButton(false);
        break;
    default:
        break;
    }
    // Counted even when no clip plays, so cards far out keep their distance from the others.
    state -= 1;
}

// The reverse of ButtonMoveCenter: a card at 1 plays leftreturn, then leftup from 2, and is
// centred at 3.
void MenuButton::ButtonBackCenter() {
    switch (state) {
    case 1:
        Play("leftreturn");
        SetButton(false);
        break;
    case 2:
        Play("leftup");
        SetButton(true);
        TweenStep();
        BecomeCentred();
        break;
    case 3:
        Play("goright");
        SetButton(true);
        TweenStep();
        break;
    case 4:
        Play("righthide");
        SetButton(false);
        break;
    default:
        break;
    }
    state += 1;
}

void MenuButton::UpdateTimerText() {
    for (size_t i = 0; i < 3 && i < timerText.size(); ++i) {
        if (engine::ui::Text* text = timerText[i].Get()) {
            // A label without a matching time is blanked, so it cannot keep an earlier text.
            text->SetText(i < timesText.size() ? timesText[i] : std::string());
        }
    }
}

void MenuButton::UnlockMap() {
    if (!SceneAvailable()) {
        engine::Debug::LogFormat("{}: scene {} is not in the build yet; the card stays locked",
                                 GetGameObject()->GetPath(), lvl);
        return;
    }
    for (const auto& image : deactive) {
        if (engine::ui::Image* i = image.Get()) {
            i->SetEnabled(false);
        }
    }
    for (const auto& object : active) {
        if (engine::GameObject* o = object.Get()) {
            o->SetActive(true);
        }
    }
}

void CheckpointButton::Reflect(engine::reflect::TypeBuilder<CheckpointButton>& type) {
    type.Field("logic", &CheckpointButton::logic);
}

void CheckpointButton::CheckStatus(int /*state*/) {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        button->SetInteractable(true);
    }
}

} // namespace game
