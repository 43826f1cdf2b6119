#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

#include <cstdint>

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

// A resolved layout space: the rectangle in layout units and how its
// points map to screen pixels (offset + scale * p).
struct ScreenFrame {
    Rect rect;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
};

// Every screen rectangle kept by a UiRect is stale after this: a layout, a
// canvas's scaling or the set of layout components changed somewhere.
// The setters call it; transforms and the screen size are checked apart.
void InvalidateScreenRects();

// The layout of a widget object under a Canvas.
class UiRect final : public Component {
    PARKOUR_COMPONENT(UiRect, Component)

public:
    UiRect() { InvalidateScreenRects(); }
    ~UiRect() override { InvalidateScreenRects(); }

    const RectLayout& GetLayout() const { return m_Layout; }
    void SetLayout(const RectLayout& layout);
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax);
    void SetPivot(Vector2 pivot);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size);

    // ComputeScreenRect of this object.
    Rect GetScreenRect(Vector2 screenSize) const;

    // One field of the layout (the setters and content go through it).
    void SetPart(Vector2 RectLayout::*part, Vector2 value);

    static void Reflect(reflect::TypeBuilder<UiRect>& type);

private:
    friend struct ScreenRectCache;
    void OnDestroy() override { InvalidateScreenRects(); }

    // The resolved frame of the last query, valid while the layouts, the
    // transforms above and the screen size are those it was made with: a
    // frame's widgets ask every frame and hardly anything moves.
    struct Cached {
        uint64_t generation = 0; // 0: nothing cached
        uint64_t transformVersion = 0;
        Vector2 screenSize;
        ScreenFrame frame;
    };
    mutable Cached m_Cached;
    RectLayout m_Layout;
};

// The object's rectangle in screen pixels (y up from the lower-left corner)
// for a window of screenSize pixels. The nearest Canvas above sets the
// scale; without one the screen itself is the root at scale 1. An object
// without a UiRect fills its parent. The x and y of each transform's local
// scale shrink or grow its rectangle and its children about its pivot (how
// an open/close tween shows). Each UiRect keeps its answer until something
// it depends on changes. Allocates nothing.
Rect ComputeScreenRect(const GameObject& object, Vector2 screenSize);

} // namespace engine::ui
