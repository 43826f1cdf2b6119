/*
 * Checks which widget a pointer position hits and when a press becomes a click. The fixture builds
 * two overlapping canvases whose buttons write their names to a shared journal, so the tests can
 * tell which handler ran. PointerPresses is fed one position and button state per frame, while
 * FindPressableAt is also tested on its own.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRect.h"

#include "support/AllocationCounter.h"

#include <string>
#include <vector>

namespace ui_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

constexpr Vector2 kScreen{1920, 1080};

// A canvas with a big "Back" button and a small "Front" one drawn over its
// centre, and a "Menu" canvas above both on the right half.
class PointerTest : public UiFixture {
protected:
    void SetUp() override {
        canvas = MakeCanvas("Hud", 0);
        back = AddButton("Back", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        front = AddButton("Front", canvas, {});
        menu = MakeCanvas("Menu", 1);
        // Anchored from half the width to the right edge, so on kScreen it covers x from 960 up
        // and leaves x 920, where the tests hit the front button, free.
        side = AddButton("Side", menu, {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    }
    GameObject* MakeCanvas(const char* name, int order) {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<Canvas>()->SetSortingOrder(order);
        return object;
    }
    Button* AddButton(const char* name, GameObject* parent, const RectLayout& layout) {
        GameObject* object = GameObject::Create(name, parent->GetTransform());
        object->AddComponent<UiRect>()->SetLayout(layout);
        auto* button = object->AddComponent<Button>();
        // The handler keeps the name pointer, not a copy of the text, so name must outlive the
        // button. The string literals passed here do.
        button->AddClickHandler([this, name] { journal.emplace_back(name); });
        return button;
    }

    GameObject* canvas = nullptr;
    GameObject* menu = nullptr;
    Button* back = nullptr;
    Button* front = nullptr;
    Button* side = nullptr;
    std::vector<std::string> journal;
};

TEST_F(PointerTest, FindsTheWidgetDrawnOnTop) {
    EXPECT_EQ(FindPressableAt({100, 100}, kScreen), back);
    EXPECT_EQ(FindPressableAt({920, 540}, kScreen), front); // later sibling over the back
    EXPECT_EQ(FindPressableAt({1500, 100}, kScreen), side); // higher canvas
    menu->SetActive(false);
    EXPECT_EQ(FindPressableAt({1500, 100}, kScreen), back);
    front->SetInteractable(false);
    EXPECT_EQ(FindPressableAt({920, 540}, kScreen), front); // still covers the back
    canvas->SetActive(false);
    // The menu is still inactive from above, so nothing is left to hit.
    EXPECT_EQ(FindPressableAt({100, 100}, kScreen), nullptr);
}

TEST_F(PointerTest, APressThatEndsOnTheSameWidgetClicks) {
    PointerPresses pointer;
    pointer.Update({100, 100}, true, kScreen);
    // Moving from x 100 to 110 stays on the back button, so the release counts as a click.
    EXPECT_TRUE(pointer.Update({110, 100}, false, kScreen));
    // Slid from the back onto the front before letting go: nothing.
    pointer.Update({100, 100}, true, kScreen);
    pointer.Update({920, 540}, true, kScreen);
    EXPECT_FALSE(pointer.Update({920, 540}, false, kScreen));
    // Holding down is one press, not one per frame.
    pointer.Update({1500, 100}, true, kScreen);
    pointer.Update({1500, 100}, true, kScreen);
    EXPECT_TRUE(pointer.Update({1500, 100}, false, kScreen));
    EXPECT_EQ(journal, (std::vector<std::string>{"Back", "Side"}));
}

TEST_F(PointerTest, AWidgetDestroyedWhileHeldIsNotPressed) {
    PointerPresses pointer;
    pointer.Update({920, 540}, true, kScreen);
    // With the front gone, the release lands over the back button, which must not be clicked
    // either because the press did not start there.
    engine::Object::Destroy(front->GetGameObject());
    runtime.Tick(kFrame);
    EXPECT_FALSE(pointer.Update({920, 540}, false, kScreen));
    EXPECT_TRUE(journal.empty());
}

TEST_F(PointerTest, TogglesArePressedToo) {
    GameObject* object = GameObject::Create("Fps", menu->GetTransform());
    // A 50 by 50 box in the corner at the origin, so (10, 10) is inside it. The back button is
    // there too, but on the lower canvas.
    object->AddComponent<UiRect>()->SetLayout({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}});
    auto* toggle = object->AddComponent<Toggle>();
    PointerPresses pointer;
    pointer.Update({10, 10}, true, kScreen);
    pointer.Update({10, 10}, false, kScreen);
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(PointerTest, SteadyPointerFramesAllocateNothing) {
    PointerPresses pointer;
    journal.reserve(128);         // short names fit the string itself
    for (int i = 0; i < 4; ++i) { // let the reused list grow
        pointer.Update({100, 100}, i % 2 == 0, kScreen);
    }
    testing_support::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        pointer.Update({100, 100}, i % 2 == 0, kScreen);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Even steps press and odd ones release: 2 clicks while warming up and 50 in the measured
    // loop.
    EXPECT_EQ(journal.size(), 52u);
}

} // namespace
} // namespace ui_test
