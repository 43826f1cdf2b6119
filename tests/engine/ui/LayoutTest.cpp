/*
 * Checks how UI rectangles are computed, from a pure formula up to whole object trees. LayoutRect
 * places one rectangle in a parent, CanvasScaleFactor turns a window size into a scale, and
 * ComputeScreenRect and UiRect::GetScreenRect combine both along the parent chain, with the origin
 * at the lower left and y growing upwards. The last part asks for a rectangle, changes something
 * in its tree and asks again, since answers are kept between calls. Two tests also require that
 * these queries allocate no memory.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>

namespace ui_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Rect;
using engine::ui::RectLayout;

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// layout lists the lower and upper anchor as fractions of the parent, the pivot as a fraction of
// the rectangle itself, then the anchored position and the size delta. The size is the anchor span
// plus the delta: anchors 0 and 1 with -40 in 1920 give 1880.
struct LayoutCase {
    const char* name;
    RectLayout layout;
    Rect parent;
    Rect expected;
};

void PrintTo(const LayoutCase& row, std::ostream* os) {
    *os << row.name;
}

class UiLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, PlacesTheRectangle) {
    ExpectRect(engine::ui::LayoutRect(GetParam().layout, GetParam().parent), GetParam().expected);
}

constexpr Rect kScreen{0, 0, 1920, 1080};

// The pivot is put at the anchor point plus the offset. Pinned to the upper right: 1920 - 10 - 200
// = 1710 and 1080 - 10 - 50 = 1020. The default layout is a 100 by 100 box about the centre, so
// 960 - 50 = 910 and 540 - 50 = 490.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiLayout,
    testing::Values(
        LayoutCase{"defaults sit in the centre", {}, kScreen, {910, 490, 100, 100}},
        LayoutCase{
            "full stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, kScreen, kScreen},
        LayoutCase{"stretch with an inset",
                   {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}},
                   kScreen,
                   {20, 10, 1880, 1060}},
        LayoutCase{"pinned to the upper right",
                   {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}},
                   kScreen,
                   {1710, 1020, 200, 50}},
        LayoutCase{"pinned to the lower left",
                   {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {10, 20}},
                   kScreen,
                   {30, 40, 10, 20}},
        LayoutCase{"bar across the top",
                   {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}},
                   kScreen,
                   {0, 1000, 1920, 80}},
        LayoutCase{"inside an offset parent", {}, {100, 200, 400, 300}, {250, 300, 100, 100}},
        LayoutCase{"pivot does not move a stretched box",
                   {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0}},
                   {100, 200, 400, 300},
                   {100, 200, 400, 300}}),
    testing_support::CaseName<LayoutCase>);

struct ScaleCase {
    const char* name;
    Vector2 screen;
    float match;
    float expected;
};

void PrintTo(const ScaleCase& row, std::ostream* os) {
    *os << row.name;
}

class CanvasScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheWindow) {
    EXPECT_NEAR(engine::ui::CanvasScaleFactor({1920, 1080}, GetParam().match, GetParam().screen),
                GetParam().expected, 1e-5f);
}

// match blends from the width ratio (0) to the height ratio (1) by powers, not by averaging. For
// 2400x1080 the ratios are 1.25 and 1, and an even blend gives the square root of 1.25, 1.118034;
// for 3840x540, 2 and 0.5 cancel to 1. An empty window falls back to 1 instead of scaling
// everything to nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScale,
    testing::Values(ScaleCase{"reference size", {1920, 1080}, 0.5f, 1},
                    ScaleCase{"half size", {960, 540}, 0.5f, 0.5f},
                    ScaleCase{"double size", {3840, 2160}, 0.5f, 2},
                    ScaleCase{"wider, following the width", {2400, 1080}, 0, 1.25f},
                    ScaleCase{"wider, following the height", {2400, 1080}, 1, 1},
                    ScaleCase{"wider, blended", {2400, 1080}, 0.5f, 1.118034f},
                    ScaleCase{"twice as wide, half as high", {3840, 540}, 0.5f, 1},
                    ScaleCase{"match outside 0..1 is clamped", {2400, 1080}, 3, 1},
                    ScaleCase{"empty window", {0, 0}, 0.5f, 1}),
    testing_support::CaseName<ScaleCase>);

class ScreenRectTest : public testing::Test {
protected:
    GameObject* AddRect(const char* name, GameObject* parent, const RectLayout& layout) {
        GameObject* object = GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
        object->AddComponent<engine::ui::UiRect>()->SetLayout(layout);
        return object;
    }

    engine::Runtime runtime;
};

TEST_F(ScreenRectTest, ScalesWithTheCanvasAndNestsParents) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    // Stretched over 1920x1080 with a delta of -200 and -80, the panel is 1720 by 1000 about the
    // centre, which puts its corner at 100, 40. The button's right edge is then 1820 - 20 = 1800
    // and its left edge 1500.
    GameObject* panel =
        AddRect("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -80}});
    GameObject* button = AddRect("Button", panel, {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {300, 100}});
    GameObject* plain = GameObject::Create("Group", panel->GetTransform());
    // Pinned by its upper left corner to that of the group, which spans the panel: top edge 40 +
    // 1000 = 1040, less the height of 10, gives y 1030.
    GameObject* label = AddRect("Label", plain, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {50, 10}});

    // Reference layout: panel {100, 40, 1720, 1000}; button pinned to its lower right.
    ExpectRect(engine::ui::ComputeScreenRect(*button, {1920, 1080}), {1500, 60, 300, 100});
    // A window of half the size halves everything.
    ExpectRect(engine::ui::ComputeScreenRect(*button, {960, 540}), {750, 30, 150, 50});
    // An object without a UiRect fills its parent.
    ExpectRect(engine::ui::ComputeScreenRect(*label, {1920, 1080}), {100, 1030, 50, 10});
    ExpectRect(engine::ui::ComputeScreenRect(*canvas, {960, 540}), {0, 0, 960, 540});
}

TEST_F(ScreenRectTest, LocalScaleShrinksAboutThePivotWithChildren) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    // A window centred on the screen, pivot in its middle, with a child at its lower left.
    GameObject* window =
        AddRect("Window", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400}});
    GameObject* star = AddRect("Star", window, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    // Scaling keeps the pivot at 960, 540 fixed: 800 by 400 becomes 400 by 200, so the corner
    // moves to 760, 440. The child shrinks with it, and at scale 0 it collapses onto the pivot.
    window->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});

    ExpectRect(engine::ui::ComputeScreenRect(*window, {1920, 1080}), {760, 440, 400, 200});
    ExpectRect(engine::ui::ComputeScreenRect(*star, {1920, 1080}), {760, 440, 50, 50});
    window->GetTransform()->SetLocalScale({0, 0, 0});
    ExpectRect(engine::ui::ComputeScreenRect(*star, {1920, 1080}), {960, 540, 0, 0});
}

TEST_F(ScreenRectTest, WithoutACanvasTheScreenIsTheRoot) {
    GameObject* lone = AddRect("Lone", nullptr, {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}});
    ExpectRect(engine::ui::ComputeScreenRect(*lone, {640, 480}), {5, 5, 10, 10});
}

TEST_F(ScreenRectTest, FlippedYMeasuresFromTheTop) {
    // The new y is the given height minus y minus the rectangle's own height: 100 - 20 - 40 = 40.
    // Contains counts points on the edge as inside.
    ExpectRect(Rect{10, 20, 30, 40}.FlippedY(100), {10, 40, 30, 40});
    EXPECT_TRUE((Rect{0, 0, 10, 10}.Contains({10, 0})));
    EXPECT_FALSE((Rect{0, 0, 10, 10}.Contains({10.01f, 5})));
}

TEST_F(ScreenRectTest, ComputingARectAllocatesNothing) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* a = AddRect("A", canvas, {});
    GameObject* b = AddRect("B", a, {});
    // Counting starts here, after the objects are built, so the first query is counted along with
    // the later ones.
    testing_support::AllocationScope scope;
    float sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += engine::ui::ComputeScreenRect(*b, {1280, 720}).width;
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_GT(sum, 0);
}

// Rectangles are kept between queries: every kind of change must reach the
// widget's answer, also when the change is on an object above it.
constexpr Vector2 kFullHd{1920, 1080};

struct RectChangeCase {
    const char* name;
    std::function<void(GameObject& canvas, GameObject& panel, GameObject& button)> change;
    Vector2 screen;
    Rect expected;
};

void PrintTo(const RectChangeCase& row, std::ostream* os) {
    *os << row.name;
}

class KeptScreenRect : public testing::TestWithParam<RectChangeCase> {
protected:
    engine::Runtime runtime;
};

engine::ui::UiRect& RectOf(GameObject& object) {
    return *object.GetComponent<engine::ui::UiRect>();
}

TEST_P(KeptScreenRect, FollowsTheChange) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* panel = GameObject::Create("Panel", canvas->GetTransform());
    panel->AddComponent<engine::ui::UiRect>()->SetLayout(
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -80}});
    GameObject* button = GameObject::Create("Button", panel->GetTransform());
    button->AddComponent<engine::ui::UiRect>()->SetLayout(
        {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {300, 100}});
    // Asked once so that each answer is kept, the parent's on its own too.
    ExpectRect(engine::ui::ComputeScreenRect(*panel, {1920, 1080}), {100, 40, 1720, 1000});
    ExpectRect(RectOf(*button).GetScreenRect({1920, 1080}), {1500, 60, 300, 100});

    GetParam().change(*canvas, *panel, *button);
    // A whole frame passes, so a component the case destroyed is gone before the questions. Both
    // ways of asking must then agree.
    runtime.Tick(1.0 / 60.0);
    ExpectRect(RectOf(*button).GetScreenRect(GetParam().screen), GetParam().expected);
    ExpectRect(engine::ui::ComputeScreenRect(*button, GetParam().screen), GetParam().expected);
}

// The starting button has its lower right corner at 1800, 60 and a size of 300 by 100. In portrait
// the ratios 0.5625 and 1.7778 blend to 1, so the button keeps its size and sits at 980 - 20 - 300
// = 660.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptScreenRect,
    testing::Values(
        RectChangeCase{"nothing changes",
                       [](GameObject&, GameObject&, GameObject&) {},
                       kFullHd,
                       {1500, 60, 300, 100}},
        RectChangeCase{"anchored position (a dragged button)",
                       [](GameObject&, GameObject&, GameObject& b) {
                           RectOf(b).SetAnchoredPosition({-40, 20});
                       },
                       kFullHd,
                       {1480, 60, 300, 100}},
        RectChangeCase{"many drags each below Vector2's tolerance",
                       [](GameObject&, GameObject&, GameObject& b) {
                           // Each step moves 0.000004 and the answer is asked for each time. If
                           // the setter ignored steps it took for equal, the button would stay at
                           // 1500 instead of 1500.004, which is outside ExpectRect's tolerance.
                           for (int i = 1; i <= 1000; ++i) {
                               RectOf(b).SetAnchoredPosition({-20 + 4e-6f * i, 20});
                               RectOf(b).GetScreenRect(kFullHd);
                           }
                       },
                       kFullHd,
                       {1500.004f, 60, 300, 100}},
        RectChangeCase{"size",
                       [](GameObject&, GameObject&, GameObject& b) {
                           RectOf(b).SetSizeDelta({200, 50});
                       },
                       kFullHd,
                       {1600, 60, 200, 50}},
        RectChangeCase{"pivot",
                       [](GameObject&, GameObject&, GameObject& b) {
                           RectOf(b).SetPivot({0, 0});
                       },
                       kFullHd,
                       {1800, 60, 300, 100}},
        RectChangeCase{"anchors",
                       [](GameObject&, GameObject&, GameObject& b) {
                           // Anchored to the panel's lower left: 100 - 20 - 300 = -220, partly off
                           // the screen, and the result is not clamped.
                           RectOf(b).SetAnchors({0, 0}, {0, 0});
                       },
                       kFullHd,
                       {-220, 60, 300, 100}},
        RectChangeCase{"the parent's size",
                       [](GameObject&, GameObject& p, GameObject&) {
                           RectOf(p).SetSizeDelta({-400, -80});
                       },
                       kFullHd,
                       {1400, 60, 300, 100}},
        RectChangeCase{"the parent's scale (an opening tween)",
                       [](GameObject&, GameObject& p, GameObject&) {
                           // The panel halves about 960, 540 and spans 530 to 1390 across and 290
                           // to 790 up. Offsets halve too: 1390 - 10 - 150 = 1230 and 290 + 10 =
                           // 300.
                           p.GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
                       },
                       kFullHd,
                       {1230, 300, 150, 50}},
        RectChangeCase{"another parent",
                       [](GameObject& c, GameObject&, GameObject& b) {
                           b.GetTransform()->SetParent(c.GetTransform(), false);
                       },
                       kFullHd,
                       {1600, 20, 300, 100}},
        RectChangeCase{
            "the parent's UiRect destroyed",
            [](GameObject&, GameObject& p, GameObject&) { engine::Object::Destroy(&RectOf(p)); },
            kFullHd,
            {1600, 20, 300, 100}},
        RectChangeCase{"a canvas added above",
                       [](GameObject&, GameObject& p, GameObject&) {
                           // A nested canvas fills the window and sets its own scale, here 1920 /
                           // 960 = 2, so the panel's inset no longer counts: 1920 - 40 - 600 =
                           // 1280.
                           p.AddComponent<engine::ui::Canvas>()->SetReferenceResolution({960, 540});
                       },
                       kFullHd,
                       {1280, 40, 600, 200}},
        RectChangeCase{"the canvas's reference resolution",
                       [](GameObject& c, GameObject&, GameObject&) {
                           // At scale 2 the panel's inset doubles as well: its right edge is 1920
                           // - 200 = 1720 and its bottom 80, giving 1720 - 40 - 600 = 1080 and 80
                           // + 40 = 120.
                           c.GetComponent<engine::ui::Canvas>()->SetReferenceResolution({960, 540});
                       },
                       kFullHd,
                       {1080, 120, 600, 200}},
        RectChangeCase{"the canvas's width-or-height match",
                       [](GameObject& c, GameObject&, GameObject& b) {
                           // Asking first at 3840x1080 keeps an answer for this very window, so
                           // only the new match can make it outdated. Following the height gives
                           // scale 1: 3740 - 20 - 300 = 3420.
                           RectOf(b).GetScreenRect({3840, 1080});
                           c.GetComponent<engine::ui::Canvas>()->SetMatchWidthOrHeight(1);
                       },
                       {3840, 1080},
                       {3420, 60, 300, 100}},
        RectChangeCase{"a smaller window",
                       [](GameObject&, GameObject&, GameObject&) {},
                       {960, 540},
                       {750, 30, 150, 50}},
        RectChangeCase{"portrait",
                       [](GameObject&, GameObject&, GameObject&) {},
                       {1080, 1920},
                       {660, 60, 300, 100}}),
    testing_support::CaseName<RectChangeCase>);

TEST_F(ScreenRectTest, AKeptRectAllocatesNothing) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* b = AddRect("B", AddRect("A", canvas, {}), {});
    testing_support::AllocationScope scope;
    float sum = 0;
    for (int i = 0; i < 100; ++i) {
        // The width cycles through 0, 1 and 2, so each query follows a change; the height of 10
        // keeps the sum above zero.
        b->GetComponent<engine::ui::UiRect>()->SetSizeDelta({static_cast<float>(i % 3), 10});
        sum += b->GetComponent<engine::ui::UiRect>()->GetScreenRect({1280, 720}).height;
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_GT(sum, 0);
}

} // namespace
} // namespace ui_test
