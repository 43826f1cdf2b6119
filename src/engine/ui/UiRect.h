#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// An axis-aligned rectangle, y up: (x, y) is the lower-left corner.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    // The same rectangle measured from the top edge of an area of the given
    // height (for drawing and pointer input, which count y downwards).
    Rect FlippedY(float areaHeight) const { return {x, areaHeight - y - height, width, height}; }
};

// Where a widget sits in its parent's rectangle. The anchors are fractions
// of the parent (0,0 lower left, 1,1 upper right); equal anchors pin a point,
// different ones stretch a box. sizeDelta is the size beyond the anchor box,
// anchoredPosition the pivot's offset from the anchor box's pivot point, both
// in reference units.
struct RectLayout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
};

// The widget's rectangle inside its parent's rectangle (same units).
Rect LayoutRect(const RectLayout& layout, const Rect& parent);

// The layout of a widget object under a Canvas.
class UiRect final : public Component {
    PARKOUR_COMPONENT(UiRect, Component)

public:
    const RectLayout& GetLayout() const { return m_Layout; }
    void SetLayout(const RectLayout& layout) { m_Layout = layout; }
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax) {
        m_Layout.anchorMin = anchorMin;
        m_Layout.anchorMax = anchorMax;
    }
    void SetPivot(Vector2 pivot) { m_Layout.pivot = pivot; }
    void SetAnchoredPosition(Vector2 position) { m_Layout.anchoredPosition = position; }
    void SetSizeDelta(Vector2 size) { m_Layout.sizeDelta = size; }

    static void Reflect(reflect::TypeBuilder<UiRect>& type);

private:
    RectLayout m_Layout;
};

// The object's rectangle in screen pixels (y up from the lower-left corner)
// for a window of screenSize pixels. The nearest Canvas above sets the
// scale; without one the screen itself is the root at scale 1. An object
// without a UiRect fills its parent. The x and y of each transform's local
// scale shrink or grow its rectangle and its children about its pivot (how
// an open/close tween shows). Allocates nothing.
Rect ComputeScreenRect(const GameObject& object, Vector2 screenSize);

} // namespace engine::ui
