/*
 * Computes where UI objects lie on screen from anchors, pivots, scales and the canvas factor. A
 * frame holds a rectangle in local units plus the offset and scale that map it to pixels. Resolve
 * climbs the parents until it meets a canvas or the root, then each level builds its frame from
 * the one above. Objects with a UiRect keep their frame until the layout generation, transform
 * version or screen size differs. Layout edits go through SetLayout, which raises the generation.
 */
#include "engine/ui/UiRect.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <functional>

namespace engine::ui {
namespace {

// Bumped by every change that can move a rectangle apart from transforms
// and the screen size, which each cache entry checks itself.
uint64_t g_LayoutGeneration = 1;

// The frame of a child space scaled by k about point p of this space.
ScreenFrame ScaledAbout(const ScreenFrame& frame, Rect rect, Vector2 p, Vector2 k) {
    // Moves the origin so that p stays put while the rest scales around it. With p.x 100 and k.x 2
    // the shift is -100. Under a frame with offset 10 and scale 3 the new offset is -290 and the
    // scale 6, so 100 still lands on 310.
    const Vector2 shift{p.x * (1.0f - k.x), p.y * (1.0f - k.y)};
    return {rect, frame.offset + Vector2::Scale(frame.scale, shift),
            Vector2::Scale(frame.scale, k)};
}

Vector2 PlaneScale(const GameObject& object) {
    const Vector3& scale = object.GetTransform()->GetLocalScale();
    return {scale.x, scale.y};
}

Rect ToScreen(const ScreenFrame& frame) {
    const Vector2 min = frame.offset + Vector2::Scale(frame.scale, frame.rect.Min());
    const Vector2 size = Vector2::Scale(frame.scale, frame.rect.Size());
    return {min.x, min.y, size.x, size.y};
}

// Exact: Vector2's == forgives small differences, which would let many
// small drags add up without ever marking the rectangles stale.
bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

std::function<Vector2(const UiRect&)> Getter(Vector2 RectLayout::*member) {
    return [member](const UiRect& r) { return r.GetLayout().*member; };
}
std::function<void(UiRect&, const Vector2&)> Setter(Vector2 RectLayout::*member) {
    // Goes through SetPart, so values written by reflection also mark cached rectangles stale.
    return [member](UiRect& r, const Vector2& v) { r.SetPart(member, v); };
}

} // namespace

void InvalidateScreenRects() {
    // Costs one addition; the stale frames are recomputed when they are next asked for.
    ++g_LayoutGeneration;
}

// Resolves an object's frame from its parent's, through the UiRects' caches.
struct ScreenRectCache {
    static ScreenFrame Resolve(const GameObject& object, Vector2 screenSize) {
        const UiRect* rect = object.GetComponent<UiRect>();
        // Without a UiRect there is no place for a cache, so such an object is computed on each
        // call, though a parent with a UiRect may still answer from its own.
        return rect != nullptr ? Kept(object, *rect, screenSize)
                               : Compute(object, nullptr, screenSize);
    }

    static ScreenFrame Kept(const GameObject& object, const UiRect& rect, Vector2 screenSize) {
        UiRect::Cached& cached = rect.m_Cached;
        const uint64_t version = object.GetTransform()->GetWorldVersion();
        // An exact match of all three stamps is needed. The screen size is among them because one
        // object may be asked about with different sizes, and a single entry holds just the
        // latest.
        if (cached.generation != g_LayoutGeneration || cached.transformVersion != version ||
            !Same(cached.screenSize, screenSize)) {
            cached.frame = Compute(object, &rect, screenSize);
            cached.generation = g_LayoutGeneration;
            cached.transformVersion = version;
            cached.screenSize = screenSize;
        }
        return cached.frame;
    }

    static ScreenFrame Compute(const GameObject& object, const UiRect* rect, Vector2 screenSize) {
        // A canvas starts a new space and ends the climb: its parents and its own UiRect and scale
        // are ignored. A 1920x1080 screen with factor 2 gives a 960x540 rectangle at scale 2,
        // which covers the screen again.
        if (const Canvas* canvas = object.GetComponent<Canvas>()) {
            const float factor = canvas->ScaleFactor(screenSize);
            return {{0, 0, screenSize.x / factor, screenSize.y / factor}, {0, 0}, {factor, factor}};
        }
        // Used as it is by an object without a parent: the whole screen, one unit per pixel.
        ScreenFrame parent{{0, 0, screenSize.x, screenSize.y}, {0, 0}, {1, 1}};
        if (const Transform* up = object.GetTransform()->GetParent()) {
            parent = Resolve(*up->GetGameObject(), screenSize);
        }
        if (rect != nullptr) {
            const Rect own = LayoutRect(rect->GetLayout(), parent.rect);
            // The pivot is a fraction of the object's own size, and is the point that scaling
            // leaves in place.
            const Vector2 pivot = own.Min() + Vector2::Scale(own.Size(), rect->GetLayout().pivot);
            return ScaledAbout(parent, own, pivot, PlaneScale(object));
        }
        // An object without a UiRect passes on its parent's rectangle, scaled about the centre.
        return ScaledAbout(parent, parent.rect, parent.rect.Center(), PlaneScale(object));
    }
};

Rect LayoutRect(const RectLayout& layout, const Rect& parent) {
    // Anchors are fractions of the parent. In an 800x600 parent at 0,0, anchors 0,0 and 1,1 with
    // sizeDelta -20,-20, pivot 0.5,0.5 and no offset give size 780x580 and a pivot point at
    // 400,300, so the minimum is 10,10: a margin of 10 all round.
    const Vector2 boxMin = parent.Min() + Vector2::Scale(parent.Size(), layout.anchorMin);
    const Vector2 boxMax = parent.Min() + Vector2::Scale(parent.Size(), layout.anchorMax);
    // With equal anchors the box is empty, and sizeDelta alone is the size.
    const Vector2 size = boxMax - boxMin + layout.sizeDelta;
    const Vector2 anchorPivot = boxMin + Vector2::Scale(boxMax - boxMin, layout.pivot);
    const Vector2 pivotPoint = anchorPivot + layout.anchoredPosition;
    const Vector2 min = pivotPoint - Vector2::Scale(size, layout.pivot);
    return {min.x, min.y, size.x, size.y};
}

Rect ComputeScreenRect(const GameObject& object, Vector2 screenSize) {
    return ToScreen(ScreenRectCache::Resolve(object, screenSize));
}

Rect UiRect::GetScreenRect(Vector2 screenSize) const {
    // Enters at Kept, since this component is already the UiRect that Resolve would look up.
    return ToScreen(ScreenRectCache::Kept(*GetGameObject(), *this, screenSize));
}

void UiRect::SetLayout(const RectLayout& layout) {
    // Unchanged values are filtered out because one bump makes the cached frames of all UiRects
    // stale, not just this one.
    if (!Same(layout.anchorMin, m_Layout.anchorMin) ||
        !Same(layout.anchorMax, m_Layout.anchorMax) || !Same(layout.pivot, m_Layout.pivot) ||
        !Same(layout.anchoredPosition, m_Layout.anchoredPosition) ||
        !Same(layout.sizeDelta, m_Layout.sizeDelta)) {
        m_Layout = layout;
        InvalidateScreenRects();
    }
}

void UiRect::SetAnchors(Vector2 anchorMin, Vector2 anchorMax) {
    // Both anchors change in one copy, so there is at most one invalidation.
    RectLayout layout = m_Layout;
    layout.anchorMin = anchorMin;
    layout.anchorMax = anchorMax;
    SetLayout(layout);
}

void UiRect::SetPivot(Vector2 pivot) {
    SetPart(&RectLayout::pivot, pivot);
}

void UiRect::SetAnchoredPosition(Vector2 position) {
    SetPart(&RectLayout::anchoredPosition, position);
}

void UiRect::SetSizeDelta(Vector2 size) {
    SetPart(&RectLayout::sizeDelta, size);
}

void UiRect::SetPart(Vector2 RectLayout::*part, Vector2 value) {
    // Edits a copy so that SetLayout can compare old with new; writing into m_Layout directly
    // would skip the invalidation.
    RectLayout layout = m_Layout;
    layout.*part = value;
    SetLayout(layout);
}

void UiRect::Reflect(reflect::TypeBuilder<UiRect>& type) {
    // Registered as properties with accessors instead of plain fields, so that writes reach
    // SetLayout.
    type.Property<Vector2>("anchorMin", Getter(&RectLayout::anchorMin),
                           Setter(&RectLayout::anchorMin))
        .Property<Vector2>("anchorMax", Getter(&RectLayout::anchorMax),
                           Setter(&RectLayout::anchorMax))
        .Property<Vector2>("pivot", Getter(&RectLayout::pivot), Setter(&RectLayout::pivot))
        .Property<Vector2>("anchoredPosition", Getter(&RectLayout::anchoredPosition),
                           Setter(&RectLayout::anchoredPosition))
        .Property<Vector2>("sizeDelta", Getter(&RectLayout::sizeDelta),
                           Setter(&RectLayout::sizeDelta));
}

} // namespace engine::ui
