/*
 * Checks how key binding JSON becomes the keyboard and gamepad lists, and how much survives when
 * part of it is wrong. A bad entry is skipped on its own, a missing or mistyped section falls back
 * to its default layout, and text that is not valid JSON leaves both defaults in place and returns
 * false. The tests capture the log as well, because each of these problems has to be reported. The
 * shipped file is loaded last and must produce no message.
 */
#include "app/run/KeyBindingsFile.h"
#include "app/sdl/ControlNames.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using app::BindingDevice;
using app::KeyBindings;

// Looks for an exact match anywhere in the list, so order does not matter. The sign is 1 or -1 for
// an axis and 0 for a button: "-Horizontal" is stored as target Horizontal with sign -1, and
// "Jump" as Jump with 0.
bool HasBinding(const std::vector<engine::InputBinding>& list, const std::string& control,
                const std::string& target, float sign) {
    return std::any_of(list.begin(), list.end(), [&](const engine::InputBinding& b) {
        return b.control == control && b.target == target && b.axisSign == sign;
    });
}

// One faulty entry, placed between the good bindings for W and Space. Those two are included in
// bindingsKept.
struct BadLine {
    std::string name;
    std::string keyboard;    // body of the "keyboard" object
    std::string logFragment; // what the one log line says
    size_t bindingsKept;     // the good entries around it still load
};

class KeyBindingLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(KeyBindingLineTest, SkipsTheBadLineWithOneMessageAndKeepsTheRest) {
    engine::LogCapture log;
    // Keeps the expected message out of the test output. It is switched back on before the checks,
    // and nothing in between can leave the test early.
    engine::Debug::SetStderrEnabled(false);
    KeyBindings bindings;
    // The empty gamepad section is needed: leaving it out would log a message of its own and break
    // the count of exactly one line.
    const std::string text = R"({"keyboard": {"W": "+Vertical", )" + GetParam().keyboard +
                             R"(, "Space": "Jump"}, "gamepad": {}})";
    EXPECT_TRUE(app::ParseKeyBindings(text, "keys.json", app::IsKnownControl, bindings));
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(bindings.keyboard.size(), GetParam().bindingsKept);
    EXPECT_TRUE(HasBinding(bindings.keyboard, "W", "Vertical", 1));
    EXPECT_TRUE(HasBinding(bindings.keyboard, "Space", "Jump", 0));
    // Must be an ASSERT, as the lines below read the first log line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("keys.json: keyboard"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(GetParam().logFragment), std::string::npos) << log.Lines()[0];
}

// In the last case only the number in the list is dropped. Fun and Horizontal stay, which with W
// and Space makes 4. The other cases add nothing to the two good bindings.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyBindingLineTest,
    testing::Values(BadLine{"unknown_key", R"("Hyper": "Jump")", "no such control", 2},
                    BadLine{"gamepad_name_on_keyboard", R"("ButtonA": "Jump")", "no such control",
                            2},
                    BadLine{"number_target", R"("Q": 3)", "expected a button or axis name", 2},
                    BadLine{"empty_list", R"("Q": [])", "expected a button or axis name", 2},
                    BadLine{"empty_name", R"("Q": "")", "is not a button or axis name", 2},
                    BadLine{"sign_only", R"("Q": "+")", "is not a button or axis name", 2},
                    BadLine{"one_bad_in_list", R"("Q": ["Fun", 4, "-Horizontal"])",
                            "is not a button or axis name", 4}),
    testing_support::CaseName<BadLine>);

// Even when parsing returns false the bindings are filled with the defaults, so a caller has a
// working layout either way.
TEST(KeyBindingFileTest, BrokenFileKeepsBothDefaultLayouts) {
    engine::LogCapture log;
    KeyBindings bindings;
    EXPECT_FALSE(
        app::ParseKeyBindings("{\"keyboard\": {", "keys.json", app::IsKnownControl, bindings));
    EXPECT_EQ(bindings.keyboard.size(), engine::DefaultKeyboardBindings().size());
    EXPECT_EQ(bindings.gamepad.size(), engine::DefaultGamepadBindings().size());
    EXPECT_EQ(log.Count("keys.json: not a key binding file"), 1u);
}

// Three problems in one file: a negative scale, a keyboard section that is a list instead of an
// object, and no gamepad section. Each is reported once and replaced by its default, and the call
// still returns true.
TEST(KeyBindingFileTest, MissingOrMistypedSectionsAndScaleKeepDefaults) {
    engine::LogCapture log;
    KeyBindings bindings;
    EXPECT_TRUE(app::ParseKeyBindings(R"({"mouseLookScale": -2, "keyboard": ["W"]})", "keys.json",
                                      app::IsKnownControl, bindings));
    EXPECT_FLOAT_EQ(bindings.mouseLookScale, 0.1f);
    EXPECT_EQ(bindings.keyboard.size(), engine::DefaultKeyboardBindings().size());
    EXPECT_EQ(bindings.gamepad.size(), engine::DefaultGamepadBindings().size());
    EXPECT_EQ(log.Count("mouseLookScale"), 1u);
    EXPECT_EQ(log.Count("keyboard must map controls"), 1u);
    EXPECT_EQ(log.Count("no gamepad layout"), 1u);
}

TEST(KeyBindingFileTest, ShippedFileLoadsCleanlyWithThePlayerLayout) {
    engine::LogCapture log;
    const KeyBindings bindings = app::LoadKeyBindings(app::IsKnownControl);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    struct Expected {
        BindingDevice device;
        const char* control;
        const char* target;
        float sign;
    };
    // A selection from the shipped layout, not the whole of it. Mouse buttons belong to the
    // keyboard list, as MouseRight shows. LeftStickY has sign -1 because SDL reports a stick
    // pushed up as negative, while forward is positive Vertical.
    const Expected expected[] = {
        {BindingDevice::Keyboard, "W", "Vertical", 1},
        {BindingDevice::Keyboard, "Down", "Vertical", -1},
        {BindingDevice::Keyboard, "A", "Horizontal", -1},
        {BindingDevice::Keyboard, "Space", "Jump", 0},
        {BindingDevice::Keyboard, "LeftShift", "Run", 0},
        {BindingDevice::Keyboard, "C", "Crouch", 0},
        {BindingDevice::Keyboard, "LeftCtrl", "Crouch", 0},
        {BindingDevice::Keyboard, "MouseRight", "Zoom", 0},
        {BindingDevice::Keyboard, "Escape", "Escape", 0},
        {BindingDevice::Gamepad, "ButtonA", "Jump", 0},
        {BindingDevice::Gamepad, "ButtonB", "Crouch", 0},
        {BindingDevice::Gamepad, "ButtonX", "Run", 0},
        {BindingDevice::Gamepad, "LeftShoulder", "Zoom", 0},
        {BindingDevice::Gamepad, "Start", "Escape", 0},
        {BindingDevice::Gamepad, "LeftStickY", "Vertical", -1},
    };
    for (const Expected& e : expected) {
        const auto& list =
            e.device == BindingDevice::Keyboard ? bindings.keyboard : bindings.gamepad;
        EXPECT_TRUE(HasBinding(list, e.control, e.target, e.sign))
            << e.control << " -> " << e.target;
    }
}

} // namespace
