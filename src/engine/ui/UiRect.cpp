#include "engine/ui/UiRect.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <functional>

namespace engine::ui {
namespace {

// Maps a point of a layout space to screen pixels: offset + scale * p.
struct Mapping {
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};

    Vector2 Apply(Vector2 p) const { return offset + Vector2::Scale(scale, p); }
    // The mapping of a child space scaled by k about point p of this space.
    Mapping ScaledAbout(Vector2 p, Vector2 k) const {
        const Vector2 shift{p.x * (1.0f - k.x), p.y * (1.0f - k.y)};
        return {offset + Vector2::Scale(scale, shift), Vector2::Scale(scale, k)};
    }
};

struct Frame {
    Rect rect;
    Mapping mapping;
};

Vector2 PlaneScale(const GameObject& object) {
    const Vector3& scale = object.GetTransform()->GetLocalScale();
    return {scale.x, scale.y};
}

Frame Resolve(const GameObject& object, Vector2 screenSize) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        const float factor = canvas->ScaleFactor(screenSize);
        return {{0, 0, screenSize.x / factor, screenSize.y / factor}, {{0, 0}, {factor, factor}}};
    }
    Frame parent{{0, 0, screenSize.x, screenSize.y}, {}};
    if (const Transform* up = object.GetTransform()->GetParent()) {
        parent = Resolve(*up->GetGameObject(), screenSize);
    }
    if (const UiRect* rect = object.GetComponent<UiRect>()) {
        const Rect own = LayoutRect(rect->GetLayout(), parent.rect);
        const Vector2 pivot = own.Min() + Vector2::Scale(own.Size(), rect->GetLayout().pivot);
        return {own, parent.mapping.ScaledAbout(pivot, PlaneScale(object))};
    }
    return {parent.rect, parent.mapping.ScaledAbout(parent.rect.Center(), PlaneScale(object))};
}

std::function<Vector2(const UiRect&)> Getter(Vector2 RectLayout::*member) {
    return [member](const UiRect& r) { return r.GetLayout().*member; };
}
std::function<void(UiRect&, const Vector2&)> Setter(Vector2 RectLayout::*member) {
    return [member](UiRect& r, const Vector2& v) {
        RectLayout layout = r.GetLayout();
        layout.*member = v;
        r.SetLayout(layout);
    };
}

} // namespace

Rect LayoutRect(const RectLayout& layout, const Rect& parent) {
    const Vector2 boxMin = parent.Min() + Vector2::Scale(parent.Size(), layout.anchorMin);
    const Vector2 boxMax = parent.Min() + Vector2::Scale(parent.Size(), layout.anchorMax);
    const Vector2 size = boxMax - boxMin + layout.sizeDelta;
    const Vector2 anchorPivot = boxMin + Vector2::Scale(boxMax - boxMin, layout.pivot);
    const Vector2 pivotPoint = anchorPivot + layout.anchoredPosition;
    const Vector2 min = pivotPoint - Vector2::Scale(size, layout.pivot);
    return {min.x, min.y, size.x, size.y};
}

Rect ComputeScreenRect(const GameObject& object, Vector2 screenSize) {
    const Frame frame = Resolve(object, screenSize);
    const Vector2 min = frame.mapping.Apply(frame.rect.Min());
    const Vector2 size = Vector2::Scale(frame.mapping.scale, frame.rect.Size());
    return {min.x, min.y, size.x, size.y};
}

void UiRect::Reflect(reflect::TypeBuilder<UiRect>& type) {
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
