/*
 * Binds a button, a toggle and a dropdown to callbacks and works each widget once, so a shared
 * counter shows which callbacks ran. A second binding on the same button, marked as unknown, must
 * log a message and leave its callback alone.
 */
#include "game/core/WidgetBinding.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

TEST(WidgetBinding, APressOrAChangeRunsTheOperationAndAnUnknownOneNothing) {
    engine::Runtime runtime;
    int runs = 0;
    GameObject* button = GameObject::Create("Button");
    button->AddComponent<engine::ui::Button>();
    GameObject* toggle = GameObject::Create("Toggle");
    toggle->AddComponent<engine::ui::Toggle>();
    GameObject* dropdown = GameObject::Create("Dropdown");
    auto* drop = dropdown->AddComponent<engine::ui::Dropdown>();
    drop->SetOptions({"a", "b"});

    // The scoped connection keeps the binding alive until the test ends. The callbacks capture the
    // counter by reference, which is declared earlier and so outlives them.
    engine::ScopedConnection pressed =
        game::BindWidget(*button, true, "test", "Run", [&] { ++runs; });
    engine::ScopedConnection toggled =
        game::BindWidget(*toggle, true, "test", "Run", [&] { ++runs; });
    engine::ScopedConnection chosen =
        game::BindWidget(*dropdown, true, "test", "Run", [&] { ++runs; });
    button->GetComponent<engine::ui::Button>()->Click();
    toggle->GetComponent<engine::ui::Toggle>()->Press();
    drop->SetValue(1);
    EXPECT_EQ(runs, 3);

    engine::LogCapture log;
    engine::ScopedConnection unknown =
        game::BindWidget(*button, false, "test", "Explode", [&] { runs += 100; });
    // The first binding is still connected, so this click takes the count from 3 to 4. Had the
    // unknown operation run as well, it would be 104.
    button->GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(runs, 4) << "only the known binding ran";
    EXPECT_TRUE(log.Contains("unknown test operation 'Explode'"));
}

} // namespace
