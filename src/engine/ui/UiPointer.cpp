/*
 * Finds the widget under a screen point and turns pointer states into presses. The search sorts
 * the canvases, walks them from the top one down, and goes through each object tree in reverse
 * draw order, so the first hit is the one seen on top. PointerPresses remembers the widget found
 * when the pointer went down and repeats the search on release. The press goes through if both
 * searches give the same widget.
 */
#include "engine/ui/UiPointer.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {
namespace {

Component* Pressable(const GameObject& object) {
    // Button comes first, so an object with both components acts as a button.
    if (auto* button = object.GetComponent<Button>()) {
        return button;
    }
    return object.GetComponent<Toggle>();
}

// The last hit in draw order below object (itself first, then its children).
Component* TopmostIn(const GameObject& object, Vector2 point, Vector2 screenSize) {
    if (!object.ActiveInHierarchy()) {
        return nullptr;
    }
    // Children are searched before the object and without testing its own rectangle, so a child
    // that sticks out of its parent can still be hit.
    const auto& children = object.GetTransform()->Children();
    for (size_t i = children.size(); i > 0; --i) {
        if (Component* hit = TopmostIn(*children[i - 1]->GetGameObject(), point, screenSize)) {
            return hit;
        }
    }
    Component* pressable = Pressable(object);
    if (pressable != nullptr && ComputeScreenRect(object, screenSize).Contains(point)) {
        return pressable;
    }
    return nullptr;
}

Component* FindIn(std::vector<Canvas*>& canvases, Vector2 point, Vector2 screenSize) {
    canvases.clear();
    GameObject::FindObjectsOfType<Canvas>(canvases);
    // By sorting order, keeping scene order among equals (the later one draws
    // on top). Insertion sort: a handful of canvases, and std::stable_sort
    // would take a buffer from the heap every frame.
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* moving = canvases[i];
        size_t j = i;
        // The strict comparison keeps equals in place: A, B, C with orders 2, 1, 1 become B, C, A.
        for (; j > 0 && canvases[j - 1]->GetSortingOrder() > moving->GetSortingOrder(); --j) {
            canvases[j] = canvases[j - 1];
        }
        canvases[j] = moving;
    }
    for (size_t i = canvases.size(); i > 0; --i) {
        const Canvas* canvas = canvases[i - 1];
        // A canvas nested in another is searched with its parent.
        if (canvas->GetTransform()->GetParent() != nullptr &&
            canvas->GetTransform()->GetParent()->GetGameObject()->GetComponentInParent<Canvas>()) {
            // The walk from the outer canvas reaches it, so its own sorting order has no effect
            // here.
            continue;
        }
        if (Component* hit = TopmostIn(*canvas->GetGameObject(), point, screenSize)) {
            return hit;
        }
    }
    return nullptr;
}

bool Press(Component* widget) {
    if (auto* button = dynamic_cast<Button*>(widget)) {
        return button->Click();
    }
    auto* toggle = dynamic_cast<Toggle*>(widget);
    return toggle != nullptr && toggle->Press();
}

} // namespace

Component* FindPressableAt(Vector2 screenPoint, Vector2 screenSize) {
    std::vector<Canvas*> canvases;
    return FindIn(canvases, screenPoint, screenSize);
}

bool PointerPresses::Update(Vector2 screenPoint, bool down, Vector2 screenSize) {
    // Holding the button gives neither edge, so one press triggers one search on the way down and
    // one on release.
    const bool pressedNow = down && !m_WasDown;
    const bool releasedNow = !down && m_WasDown;
    m_WasDown = down;
    if (pressedNow) {
        // May store null; a press begun on empty space then does nothing, even if released over a
        // widget.
        m_PressedOn.Reset(FindIn(m_Canvases, screenPoint, screenSize));
        return false;
    }
    Component* pressed = m_PressedOn.Get();
    if (!releasedNow || pressed == nullptr) {
        return false;
    }
    // Cleared before the press runs, so the next press starts fresh whatever the outcome.
    m_PressedOn.Reset();
    if (FindIn(m_Canvases, screenPoint, screenSize) != pressed) {
        return false;
    }
    return Press(pressed);
}

} // namespace engine::ui
