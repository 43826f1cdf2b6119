#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine::ui {

// The root of a tree of widgets. Layout is written for referenceResolution
// and scaled with the window: matchWidthOrHeight 0 follows the width, 1 the
// height, values between blend the two (geometrically, so a window twice as
// wide and half as high keeps the scale at 0.5).
class Canvas final : public Component {
    PARKOUR_COMPONENT(Canvas, Component)

public:
    Canvas();
    ~Canvas() override;

    Vector2 GetReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    float GetMatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    // Canvases with a higher order draw on top.
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    // A canvas of hints: the window draws its first shown child only, over
    // a backdrop, and none while a later canvas has a window open.
    bool IsHints() const { return m_Hints; }
    void SetHints(bool hints) { m_Hints = hints; }

    // Screen pixels per reference unit for a window of screenSize pixels.
    float ScaleFactor(Vector2 screenSize) const;

    static void Reflect(reflect::TypeBuilder<Canvas>& type);

    // Every enabled canvas on an active object, in the order they became
    // active (the UI draws from it instead of searching the scene).
    static const std::vector<Canvas*>& Enabled();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vector2 m_ReferenceResolution{1920, 1080};
    float m_MatchWidthOrHeight = 0.5f;
    int m_SortingOrder = 0;
    bool m_Hints = false;
};

// The scale rule of Canvas as a pure function. A non-positive reference or
// screen size gives 1.
float CanvasScaleFactor(Vector2 referenceResolution, float matchWidthOrHeight, Vector2 screenSize);

} // namespace engine::ui
