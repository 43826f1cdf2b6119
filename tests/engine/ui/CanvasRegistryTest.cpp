// The canvases the UI draws come from their own registry, not a search.
#include "UiFixture.h"

#include "engine/ui/Canvas.h"

#include <vector>

namespace {

using engine::ui::Canvas;

class CanvasRegistryTest : public ui_test::UiFixture {};

TEST_F(CanvasRegistryTest, HoldsTheActiveCanvasesInTheOrderTheyBecameActive) {
    Canvas* hud = Make<Canvas>("Hud");
    Canvas* menu = Make<Canvas>("Menu");
    Canvas* pause = Make<Canvas>("Pause");
    EXPECT_EQ(Canvas::Enabled(), (std::vector<Canvas*>{hud, menu, pause}));

    menu->GetGameObject()->SetActive(false);
    hud->SetEnabled(false);
    EXPECT_EQ(Canvas::Enabled(), (std::vector<Canvas*>{pause}));

    hud->SetEnabled(true);
    menu->GetGameObject()->SetActive(true);
    EXPECT_EQ(Canvas::Enabled(), (std::vector<Canvas*>{pause, hud, menu}));

    // A canvas under an inactive parent is not drawn either.
    engine::GameObject* root = engine::GameObject::Create("Root");
    Canvas* nested = Make<Canvas>("Nested", root);
    root->SetActive(false);
    EXPECT_EQ(Canvas::Enabled(), (std::vector<Canvas*>{pause, hud, menu}));
    root->SetActive(true);
    EXPECT_EQ(Canvas::Enabled().back(), nested);

    runtime.DestroyImmediate(pause->GetGameObject());
    EXPECT_EQ(Canvas::Enabled(), (std::vector<Canvas*>{hud, menu, nested}));
}

} // namespace
