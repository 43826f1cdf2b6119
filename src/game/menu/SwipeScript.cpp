/*
 * Turns pointer gestures, stick and keys into carousel moves. SwipeScript remembers where and when
 * a press began and judges the gesture on release; MenuKeys watches the horizontal axis and the
 * confirm buttons. Both ask CarouselInFront before they move a card, so input is ignored under the
 * first-launch screens and during a load.
 */
#include "game/menu/SwipeScript.h"

#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/menu/MenuLogic.h"

#include <cmath>

namespace game {

void SwipeScript::Reflect(engine::reflect::TypeBuilder<SwipeScript>& type) {
    type.Field("logic", &SwipeScript::logic)
        .Field("fingerStartTime", &SwipeScript::fingerStartTime)
        .Field("fingerStartPos", &SwipeScript::fingerStartPos)
        .Field("isSwipe", &SwipeScript::isSwipe)
        .Field("minSwipeDist", &SwipeScript::minSwipeDist)
        .Field("maxSwipeTime", &SwipeScript::maxSwipeTime);
}

void SwipeScript::Update() {
    if (engine::Input::GetPointerDown()) {
        OnTouch(TouchPhase::Began, engine::Input::GetPointerPosition());
    } else if (engine::Input::GetPointerUp()) {
        OnTouch(TouchPhase::Ended, engine::Input::GetPointerPosition());
    }
}

void SwipeScript::OnTouch(TouchPhase phase, engine::Vector2 position) {
    switch (phase) {
    case TouchPhase::Began:
        isSwipe = true;
        fingerStartTime = engine::Time::GetTime();
        fingerStartPos = position;
        break;
    case TouchPhase::Canceled:
        isSwipe = false;
        break;
    case TouchPhase::Ended: {
        const float gestureTime = engine::Time::GetTime() - fingerStartTime;
        const engine::Vector2 d = position - fingerStartPos;
        const float gestureDist = std::sqrt(d.x * d.x + d.y * d.y);
        // Both limits are strict: a gesture exactly at maxSwipeTime or minSwipeDist does not
        // count.
        if (!isSwipe || !(gestureTime < maxSwipeTime) || !(gestureDist > minSwipeDist)) {
            break;
        }
        // A swipe at exactly 45 degrees counts as vertical. A drag of -120 across and 50 up is 130
        // long and horizontal, so if long and quick enough it calls MoveLeft.
        if (std::fabs(d.x) <= std::fabs(d.y)) {
            break; // vertical: nothing to do
        }
        if (MenuLogic* menu = logic.Get(); menu != nullptr && menu->CarouselInFront()) {
            // The cards follow the finger: a drag to the left brings in the next card.
            if (d.x < 0.0f) {
                menu->MoveLeft();
            } else {
                menu->MoveRight();
            }
        }
        break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        break;
    }
}

void MenuKeys::Reflect(engine::reflect::TypeBuilder<MenuKeys>& type) {
    type.Field("logic", &MenuKeys::logic);
}

void MenuKeys::Update() {
    MenuLogic* menu = logic.Get();
    if (menu == nullptr || !menu->CarouselInFront()) {
        return;
    }
    // One step per push of the stick or key, not one per frame.
    const float axis = engine::Input::GetAxisRaw("Horizontal");
    const int step = axis > 0.5f ? 1 : (axis < -0.5f ? -1 : 0);
    // Acts only when the step changes. Axis values 0.8, 0.8, 0, 0.8 give two moves, because the
    // return to 0 is stored as well and arms the next push. Values within 0.5 of the middle count
    // as released.
    if (step != m_LastStep) {
        m_LastStep = step;
        if (step > 0) {
            // Pushing right means the next card, which MoveLeft brings in by sliding the cards
            // left.
            menu->MoveLeft();
        } else if (step < 0) {
            menu->MoveRight();
        }
    }
    if (engine::Input::GetButtonDown("Submit") || engine::Input::GetButtonDown("Jump")) {
        // Presses whichever button is visible, play first. The break keeps one key press to one
        // button even if both are active, and going through Click runs what is bound to the
        // button.
        for (engine::GameObject* shown : {menu->playBtn.Get(), menu->rewardButton.Get()}) {
            if (shown != nullptr && shown->ActiveInHierarchy()) {
                if (auto* button = shown->GetComponent<engine::ui::Button>()) {
                    button->Click();
                }
                break;
            }
        }
    }
}

} // namespace game
