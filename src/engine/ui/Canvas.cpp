#include "engine/ui/Canvas.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Room for every canvas of a scene, made before any scene runs: showing a
// panel mid-level must not allocate.
constexpr size_t kCanvasesReserved = 128;

std::vector<Canvas*> MakeEnabledList() {
    std::vector<Canvas*> list;
    list.reserve(kCanvasesReserved);
    return list;
}

std::vector<Canvas*> g_Enabled = MakeEnabledList();

std::vector<Canvas*>& EnabledList() {
    return g_Enabled;
}
} // namespace

float CanvasScaleFactor(Vector2 referenceResolution, float matchWidthOrHeight, Vector2 screenSize) {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize.x > 0 &&
          screenSize.y > 0)) {
        return 1.0f;
    }
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending the logarithms keeps the scale fair when the aspect changes:
    // a linear blend would favour whichever side grew.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

// Widgets keep their screen rectangles (UiRect): anything that changes a
// canvas's scale, or whether an object is a canvas, marks them stale.
Canvas::Canvas() {
    InvalidateScreenRects();
}

Canvas::~Canvas() {
    InvalidateScreenRects();
}

void Canvas::OnDestroy() {
    InvalidateScreenRects();
}

void Canvas::SetReferenceResolution(Vector2 resolution) {
    m_ReferenceResolution = resolution;
    InvalidateScreenRects();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    m_MatchWidthOrHeight = match;
    InvalidateScreenRects();
}

float Canvas::ScaleFactor(Vector2 screenSize) const {
    return CanvasScaleFactor(m_ReferenceResolution, m_MatchWidthOrHeight, screenSize);
}

const std::vector<Canvas*>& Canvas::Enabled() {
    return EnabledList();
}

void Canvas::OnEnable() {
    EnabledList().push_back(this);
}

void Canvas::OnDisable() {
    // Erase, not swap: canvases of the same order keep theirs.
    std::erase(EnabledList(), this);
}

void Canvas::Reflect(reflect::TypeBuilder<Canvas>& type) {
    // Through the setters, so a change from content marks the rectangles stale.
    type.Property<Vector2>(
            "referenceResolution", [](const Canvas& c) { return c.m_ReferenceResolution; },
            [](Canvas& c, const Vector2& v) { c.SetReferenceResolution(v); })
        .Property<float>(
            "matchWidthOrHeight", [](const Canvas& c) { return c.m_MatchWidthOrHeight; },
            [](Canvas& c, const float& v) { c.SetMatchWidthOrHeight(v); })
        .Field("sortingOrder", &Canvas::m_SortingOrder)
        .Field("hints", &Canvas::m_Hints);
}

} // namespace engine::ui
