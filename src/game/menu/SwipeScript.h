#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

class MenuLogic;

// Horizontal swipes on the menu move the carousel: to the left advances to
// the next card, to the right goes back. The pointer (a finger, or the
// mouse dragged) is the touch.
class SwipeScript final : public engine::Component {
    PARKOUR_COMPONENT(SwipeScript, engine::Component)

public:
    enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

    engine::Handle<MenuLogic> logic;
    float fingerStartTime = 0.0f;
    engine::Vector2 fingerStartPos{0, 0};
    bool isSwipe = false;
    float minSwipeDist = 50.0f; // screen pixels
    float maxSwipeTime = 0.5f;  // seconds

    static void Reflect(engine::reflect::TypeBuilder<SwipeScript>& type);

    // One touch of this frame, at the current game time.
    void OnTouch(TouchPhase phase, engine::Vector2 position);

private:
    void Update() override;
};

// The carousel on keys and the gamepad: the horizontal axis steps one card
// per push, Submit (or Jump) presses the shown play or reward button.
class MenuKeys final : public engine::Component {
    PARKOUR_COMPONENT(MenuKeys, engine::Component)

public:
    engine::Handle<MenuLogic> logic;

    static void Reflect(engine::reflect::TypeBuilder<MenuKeys>& type);

private:
    void Update() override;

    int m_LastStep = 0;
};

} // namespace game
