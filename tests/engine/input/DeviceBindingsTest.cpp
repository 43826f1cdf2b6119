/*
 * Checks how the default keyboard and gamepad bindings turn physical controls into named buttons
 * and axes. A test sets controls on a device registered as an input source, ticks the runtime once
 * so that the devices are polled, and reads the outcome through the static Input calls. Tables
 * cover the single bindings, and the tests after them cover press and release edges, mouse motion,
 * several devices at once and sources that read late in the frame. The final test reads input with
 * no system in place.
 */
#include "engine/input/DeviceBindings.h"
#include "engine/input/ControlDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::ControlDevice;
using engine::Input;

struct Row {
    const char* name;
    std::vector<std::pair<const char*, float>> controls;
    const char* target;
    float value; // axis value, or 1/0 for a button held
};

class DeviceTest : public ::testing::Test {
protected:
    // Control changes show up in Input after a tick, so this goes between setting a control and
    // checking it.
    void Poll() { runtime.Tick(1.0 / 60); }
    void ExpectRows(ControlDevice& device, const std::vector<Row>& rows);
    // Declared before the input system, so it is built first and destroyed last.
    engine::Runtime runtime;
    engine::InputSystem input;
};

// Plays the rows one after another on the same device, with one poll per row.
void DeviceTest::ExpectRows(ControlDevice& device, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Without this, a key held for one row would still count in the next.
        device.ReleaseAll();
        for (const auto& [control, value] : row.controls) {
            device.SetControl(control, value);
        }
        Poll();
        const std::string target = row.target;
        // These four names are read as axes; any other target is read as a button.
        const bool isAxis = target == "Vertical" || target == "Horizontal" || target == "Mouse X" ||
                            target == "Mouse Y";
        if (isAxis) {
            EXPECT_FLOAT_EQ(Input::GetAxisRaw(target), row.value) << row.name;
        } else {
            EXPECT_EQ(Input::GetButton(target), row.value != 0.0f) << row.name;
        }
    }
}

// Keys bound to one axis are added up and the sum is limited: W and S give 1 - 1 = 0, while W and
// Up would give 2 and are held to 1. One key can also drive two buttons, as Space does, and one
// button can have two keys.
TEST_F(DeviceTest, KeyboardControlsFeedTheNamedButtonsAndAxes) {
    ControlDevice keyboard(engine::DefaultKeyboardBindings());
    input.AddSource(&keyboard);
    ExpectRows(keyboard, {
                             {"W forward", {{"W", 1}}, "Vertical", 1},
                             {"arrow back", {{"Down", 1}}, "Vertical", -1},
                             {"W and S cancel", {{"W", 1}, {"S", 1}}, "Vertical", 0},
                             {"W and Up do not exceed 1", {{"W", 1}, {"Up", 1}}, "Vertical", 1},
                             {"A left", {{"A", 1}}, "Horizontal", -1},
                             {"D right", {{"D", 1}}, "Horizontal", 1},
                             {"Space jumps", {{"Space", 1}}, "Jump", 1},
                             {"Space is JumpJ too", {{"Space", 1}}, "JumpJ", 1},
                             {"Shift runs", {{"LeftShift", 1}}, "Run", 1},
                             {"C crouches", {{"C", 1}}, "Crouch", 1},
                             {"Ctrl crouches", {{"LeftCtrl", 1}}, "Crouch", 1},
                             {"right mouse zooms", {{"MouseRight", 1}}, "Zoom", 1},
                             {"F is fun", {{"F", 1}}, "Fun", 1},
                             {"E is fun", {{"E", 1}}, "Fun", 1},
                             {"nothing held", {}, "Jump", 0},
                             {"unbound key", {{"Q", 1}}, "Jump", 0},
                         });
}

// The vertical axes are flipped, so a stick at -0.6 reads 0.6 and one at -3 is both flipped and
// limited to 1. A trigger is analog but drives a button: 0.8 counts as held, 0.3 does not.
TEST_F(DeviceTest, GamepadSticksButtonsAndTriggers) {
    ControlDevice pad(engine::DefaultGamepadBindings());
    input.AddSource(&pad);
    // Stick Y axes grow downwards, as the window layer reports them.
    ExpectRows(pad, {
                        {"stick up walks forward", {{"LeftStickY", -0.6f}}, "Vertical", 0.6f},
                        {"stick down walks back", {{"LeftStickY", 1.0f}}, "Vertical", -1.0f},
                        {"stick left", {{"LeftStickX", -0.4f}}, "Horizontal", -0.4f},
                        {"stick clamped", {{"LeftStickY", -3.0f}}, "Vertical", 1.0f},
                        {"A jumps", {{"ButtonA", 1}}, "Jump", 1},
                        {"B runs", {{"ButtonB", 1}}, "Run", 1},
                        {"stick press runs", {{"LeftStickPress", 1}}, "Run", 1},
                        {"X crouches", {{"ButtonX", 1}}, "Crouch", 1},
                        {"Y is fun", {{"ButtonY", 1}}, "Fun", 1},
                        {"trigger past half zooms", {{"LeftTrigger", 0.8f}}, "Zoom", 1},
                        {"trigger under half does not", {{"LeftTrigger", 0.3f}}, "Zoom", 0},
                        {"right stick looks", {{"RightStickX", 0.5f}}, "Mouse X", 0.5f},
                        {"right stick up looks up", {{"RightStickY", -0.5f}}, "Mouse Y", 0.5f},
                    });
}

TEST_F(DeviceTest, ButtonEdgesAndTheAnyStateQuery) {
    ControlDevice keyboard(engine::DefaultKeyboardBindings());
    input.AddSource(&keyboard);
    // One entry per polled frame: press, hold, release, rest. Down is true only in the frame of
    // the press and up only in that of the release. The any query is also true in the release
    // frame, when the button is no longer held.
    struct Frame {
        float space;
        bool held, down, up, any;
    } frames[] = {
        {0, false, false, false, false}, {1, true, true, false, true},
        {1, true, false, false, true},   {0, false, false, true, true},
        {0, false, false, false, false},
    };
    int i = 0;
    for (const Frame& f : frames) {
        keyboard.SetControl("Space", f.space);
        Poll();
        EXPECT_EQ(Input::GetButton("Jump"), f.held) << i;
        EXPECT_EQ(Input::GetButtonDown("Jump"), f.down) << i;
        EXPECT_EQ(Input::GetButtonUp("Jump"), f.up) << i;
        EXPECT_EQ(Input::GetButtonAny("Jump"), f.any) << i;
        ++i;
    }
}

TEST_F(DeviceTest, MouseMotionIsAPerFrameDeltaScaledAndSummedAcrossDevices) {
    ControlDevice mouse(engine::DefaultKeyboardBindings());
    ControlDevice pad(engine::DefaultGamepadBindings());
    input.AddSource(&mouse);
    input.AddSource(&pad);
    // Applies to this device's look motion alone; the pad's stick still adds its full 1.
    mouse.SetLookScale(0.5f);
    mouse.AddLook(3.0f, -1.0f);
    mouse.AddLook(1.0f, 0.0f); // accumulates until the poll
    pad.SetControl("RightStickX", 1.0f);
    Poll();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 3.0f); // 4 x 0.5, plus the stick's 1
    // -1 x 0.5: unlike the stick, look motion keeps its vertical sign.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.5f);
    // With the stick centred, anything left on the axis could only be old mouse motion.
    pad.SetControl("RightStickX", 0.0f);
    Poll();
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f); // spent
    // Both devices drive one button: either holds it.
    mouse.SetControl("Space", 1);
    pad.SetControl("ButtonA", 1);
    Poll();
    // Letting go of one device while the other holds the button is no release, and it does not
    // count as a new press either.
    mouse.SetControl("Space", 0);
    Poll();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
}

// The second device has a position but no press, so its 99 must not win over the first one's 10.
// Once the first lets go, that frame reports the release and nothing is held.
TEST_F(DeviceTest, PointerFromTheFirstDeviceHoldingIt) {
    ControlDevice first(engine::DefaultKeyboardBindings());
    ControlDevice second(engine::DefaultKeyboardBindings());
    input.AddSource(&first);
    input.AddSource(&second);
    first.SetPointer(10, 20, true);
    second.SetPointer(99, 99, false);
    Poll();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::GetPointerPosition().x, 10.0f);
    first.SetPointer(10, 20, false);
    Poll();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

// A source that reads the frame's axis after every source has fed.
class LateReader final : public engine::InputSource {
public:
    // Lies outside the -1 to 1 range of the axis, so it cannot be mistaken for a value that was
    // read.
    float seen = -9.0f;
    void Feed(engine::InputFeed&) override {}
    // Reads through the public Input call and not the feed, so the axis must already be up to date
    // when late feeds run.
    void FeedLate(engine::InputFeed&) override { seen = Input::GetAxisRaw("Vertical"); }
};

TEST_F(DeviceTest, LateFeedSeesEveryDeviceOfTheFrame) {
    LateReader reader;
    ControlDevice keyboard(engine::DefaultKeyboardBindings());
    input.AddSource(&reader); // registered first, still sees the keyboard
    input.AddSource(&keyboard);
    keyboard.SetControl("W", 1);
    Poll();
    EXPECT_EQ(reader.seen, 1.0f);
}

// A plain test without the fixture, so no input system is created here, and the static calls have
// to answer with defaults.
TEST(InputWithoutSystem, ReadsReleasedAndZero) {
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonAny("Jump"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

} // namespace
