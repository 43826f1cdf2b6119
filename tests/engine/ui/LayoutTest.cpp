#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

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
    GameObject* panel =
        AddRect("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -80}});
    GameObject* button = AddRect("Button", panel, {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {300, 100}});
    GameObject* plain = GameObject::Create("Group", panel->GetTransform());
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
    ExpectRect(Rect{10, 20, 30, 40}.FlippedY(100), {10, 40, 30, 40});
    EXPECT_TRUE((Rect{0, 0, 10, 10}.Contains({10, 0})));
    EXPECT_FALSE((Rect{0, 0, 10, 10}.Contains({10.01f, 5})));
}

TEST_F(ScreenRectTest, ComputingARectAllocatesNothing) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* a = AddRect("A", canvas, {});
    GameObject* b = AddRect("B", a, {});
    testing_support::AllocationScope scope;
    float sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += engine::ui::ComputeScreenRect(*b, {1280, 720}).width;
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_GT(sum, 0);
}

} // namespace
} // namespace ui_test
