#include "app/ui/WidgetSet.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "framework/TouchControls.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// The drawer finds each object's widgets by exact type through a table
// kept across frames: asking twice, and about other objects holding the
// same types, must give each object its own components.
TEST(WidgetSetTest, FindsEachObjectsOwnWidgetsAndSkipsDestroyedOnes) {
    engine::Runtime runtime;
    GameObject* first = GameObject::Create("Button");
    auto* image = first->AddComponent<engine::ui::Image>();
    auto* button = first->AddComponent<engine::ui::Button>();
    auto* rect = first->AddComponent<engine::ui::UiRect>();
    GameObject* second = GameObject::Create("Label");
    auto* text = second->AddComponent<engine::ui::Text>();
    auto* picture = second->AddComponent<engine::ui::Image>();
    GameObject* stick = GameObject::Create("Stick");
    stick->AddComponent<framework::TouchJoystick>();

    for (int pass = 0; pass < 2; ++pass) {
        const app::WidgetSet a = app::FindWidgets(*first);
        EXPECT_EQ(a.image, image);
        EXPECT_EQ(a.button, button);
        EXPECT_EQ(a.rect, rect);
        EXPECT_EQ(a.text, nullptr);
        EXPECT_FALSE(a.touch);
        const app::WidgetSet b = app::FindWidgets(*second);
        EXPECT_EQ(b.text, text);
        EXPECT_EQ(b.image, picture);
        EXPECT_EQ(b.button, nullptr);
        EXPECT_TRUE(app::FindWidgets(*stick).touch);
    }
    engine::Object::Destroy(button);
    EXPECT_EQ(app::FindWidgets(*first).button, nullptr);
    EXPECT_EQ(app::FindWidgets(*first).image, image);
}

} // namespace
