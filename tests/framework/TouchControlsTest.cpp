/*
 * Feeds touches to the on-screen controls by calling their touch methods directly and checks what
 * the game would read from Input's axes and buttons. Control flows one way: a test changes a
 * touch, Frame() ticks the runtime so that the input system polls its sources, and only then is
 * the new value read. The look pad also works with a first-person camera, which the test turns by
 * hand from the polled axis. The last test looks at the static list of enabled controls instead,
 * which follows enabling, hiding and destruction.
 */
#include "LoadObject.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "framework/FirstPersonCamera.h"
#include "framework/TouchControls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Input;
using engine::Vector2;
using framework::TouchJoystick;
using framework::TouchLookPad;

class TouchTest : public ::testing::Test {
protected:
    template <typename T> T* Make(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
    // Advances one sixtieth of a second. Polled values change here, so a touch has to be followed
    // by this call before Input shows it.
    void Frame() { runtime.Tick(1.0 / 60); }
    // Declared before the input system, so the runtime exists when that is constructed and is
    // destroyed after it.
    engine::Runtime runtime;
    engine::InputSystem input;
};

TEST_F(TouchTest, JoystickTypesReadTheThumbTheirOwnWay) {
    auto* stick = Make<TouchJoystick>("Stick");
    // With a radius of 100, an offset in pixels divided by 100 is the axis value: a thumb at x 250
    // is 50 from the centre and reads 0.5. The dead zone of 0.1 swallows the 5 pixel offset (0.05)
    // of the dead zone row.
    stick->Center = {200, 200};
    stick->Radius = 100;
    stick->DeadZone = 0.1f;
    struct Case {
        const char* name;
        TouchJoystick::Type type;
        Vector2 down;
        std::vector<Vector2> moves; // one per frame; the last frame is read
        Vector2 expected;           // Horizontal, Vertical
    } cases[] = {
        {"dynamic: centred where the thumb lands",
         TouchJoystick::Type::Dynamic,
         {400, 50},
         {{450, 50}},
         {0.5f, 0}},
        {"dynamic: up is forward",
         TouchJoystick::Type::Dynamic,
         {400, 50},
         {{400, 130}},
         {0, 0.8f}},
        {"dynamic: clamped to the radius",
         TouchJoystick::Type::Dynamic,
         {400, 50},
         {{700, 50}},
         {1, 0}},
        {"fixed: centred on its centre",
         TouchJoystick::Type::Fixed,
         {250, 200},
         {{250, 200}},
         {0.5f, 0}},
        {"fixed: the landing place counts",
         TouchJoystick::Type::Fixed,
         {200, 100},
         {{200, 100}},
         {0, -1}},
        {"fixed: diagonal clamped",
         TouchJoystick::Type::Fixed,
         {400, 400},
         {{400, 400}},
         {0.7071f, 0.7071f}},
        {"dead zone", TouchJoystick::Type::Fixed, {205, 200}, {{205, 200}}, {0, 0}},
        {"touch pad: the motion of the frame",
         TouchJoystick::Type::TouchPad,
         {300, 300},
         {{330, 300}, {370, 300}},
         {0.4f, 0}},
        {"touch pad: a resting finger gives nothing",
         TouchJoystick::Type::TouchPad,
         {300, 300},
         {{320, 300}, {320, 300}},
         {0, 0}},
    };
    // One stick serves every row, so each pass ends with a release and a frame that bring both
    // axes back to zero before the next type is set.
    for (const Case& c : cases) {
        stick->SetJoystickType(c.type);
        stick->TouchDown(c.down);
        // The touch pad rows need two moves to tell motion from offset: 300 to 330 to 370 ends
        // with a step of 40, so 0.4 is expected and not the 0.7 of the whole path. The fixed rows
        // repeat the landing point, so their value comes from the place alone. The diagonal one is
        // 200 off on both axes and is scaled back to length 1, which gives 0.7071 each.
        for (const Vector2& m : c.moves) {
            stick->TouchMove(m);
            Frame();
        }
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.expected.y, 1e-3f) << c.name;
        stick->TouchUp();
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << c.name;
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << c.name;
    }
    // Scene data stores the type as a number, as the load test below shows with 2, so reordering
    // the enumerators would change the meaning of saved scenes.
    EXPECT_EQ(static_cast<int>(TouchJoystick::Type::Dynamic), 0);
    EXPECT_EQ(static_cast<int>(TouchJoystick::Type::Fixed), 1);
    EXPECT_EQ(static_cast<int>(TouchJoystick::Type::TouchPad), 2);
}

TEST_F(TouchTest, JoystickTypeLoadsAsItsNumber) {
    // The JSON names the component by its type string, so the type is registered before the object
    // is loaded.
    engine::RegisterComponent<TouchJoystick>();
    engine::GameObject* object = framework_test::LoadObject(
        runtime, R"({"name": "Stick", "components": [{"type": "TouchJoystick",
                    "JoystickType": 2}]})");
    ASSERT_NE(object, nullptr);
    auto* stick = object->GetComponent<TouchJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->JoystickType, TouchJoystick::Type::TouchPad);
}

TEST_F(TouchTest, LookPadTurnsBySwipeTimesSensitivity) {
    auto* pad = Make<TouchLookPad>("LookPad");
    // The expected look is swipe times sensitivity times 0.1: a swipe of -50 at 0.3 gives -1.5,
    // and 20 at 3.0 gives 6.
    struct Case {
        float sensitivity;
        Vector2 swipe;
        Vector2 look;
    } cases[] = {
        {1.0f, {100, 0}, {10, 0}},
        {0.3f, {100, -50}, {3, -1.5f}},
        {3.0f, {0, 20}, {0, 6}},
        {0.0f, {100, 100}, {0, 0}},
    };
    for (const Case& c : cases) {
        pad->SetRotationSensitivity(c.sensitivity);
        pad->TouchDown({500, 500});
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f); // a touch alone does not turn
        // TouchMove takes a position, not a step, so the swipe is added to the landing point.
        pad->TouchMove(Vector2{500, 500} + c.swipe);
        Frame();
        EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), c.look.x, 1e-4f) << c.sensitivity;
        EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), c.look.y, 1e-4f) << c.sensitivity;
        Frame(); // the finger rests: no more turning
        EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f) << c.sensitivity;
        pad->TouchUp();
        Frame();
    }
}

// A thumb on the movement stick, fed before or after the look pad.
class ForwardStick final : public engine::InputSource {
public:
    // Read again at every poll, so a test can change it between frames while the source stays
    // registered.
    float vertical = 0.0f;
    void Feed(engine::InputFeed& feed) override { feed.AddAxis("Vertical", vertical); }
};

TEST_F(TouchTest, AutoPitchLevelsTheViewWhileMovingWhateverTheFeedOrder) {
    // The stick joins the input before the pad exists in the first pass and after it in the
    // second. Levelling depends on the Vertical axis, so both passes must give the same angles.
    for (int order = 0; order < 2; ++order) {
        ForwardStick stick;
        if (order == 0) {
            input.AddSource(&stick);
        }
        engine::GameObject* player = engine::GameObject::Create("Player");
        auto* camera = engine::GameObject::Create("Eye", player->GetTransform())
                           ->AddComponent<framework::FirstPersonCamera>();
        auto* pad = Make<TouchLookPad>("LookPad");
        if (order == 1) {
            input.AddSource(&stick);
        }
        pad->Camera = camera;
        pad->AutoPitchSpeed = 2.75f; // degrees per frame at 60 fps
        camera->SetRotation({20, 0});
        // Hands the polled Mouse Y to the camera after each frame, so the levelling reaches the
        // view through the same axis as a swipe.
        auto look = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                Frame();
                camera->ApplyLookInput({0, Input::GetAxisRaw("Mouse Y")});
            }
        };
        look(10); // standing still: the view stays where it was
        EXPECT_NEAR(camera->GetRotation().x, 20.0f, 1e-3f) << order;
        stick.vertical = 1.0f;
        // Four frames at 2.75 degrees take off 11, which leaves 9.
        look(4);
        EXPECT_NEAR(camera->GetRotation().x, 20.0f - 4 * 2.75f, 1e-3f) << order;
        // The remaining 9 degrees need three full steps and one of 0.75. The other frames must add
        // nothing, or the view would swing past level.
        look(30);
        EXPECT_NEAR(camera->GetRotation().x, 0.0f, 1e-3f) << order; // level, not beyond
        camera->SetRotation({-10, 0});                              // looking up levels down again
        look(10);
        EXPECT_NEAR(camera->GetRotation().x, 0.0f, 1e-3f) << order;
        // A finger on the pad takes over.
        camera->SetRotation({10, 0});
        // The stick is still held forward, and five frames of levelling could remove up to 13.75
        // degrees. Staying at 10 therefore shows that a touch suspends it, even when the finger
        // does not move.
        pad->TouchDown({0, 0});
        look(5);
        EXPECT_NEAR(camera->GetRotation().x, 10.0f, 1e-3f) << order;
        // The stick is local to the loop body, so it has to leave the input system before it goes
        // out of scope, or the next poll would use a dangling pointer.
        input.RemoveSource(&stick);
        engine::Object::Destroy(player);
        engine::Object::Destroy(pad->GetGameObject());
        Frame();
    }
}

TEST_F(TouchTest, ATapShorterThanAFrameStillPressesTheButton) {
    auto* button = Make<framework::TouchButton>("JumpButton");
    button->ButtonNames = {"Jump", "JumpJ"};
    Frame();
    button->Press();
    button->Release(); // both between two polls
    // The press must be remembered until this poll although the button is already up again. It
    // then plays out over frames: down in this one, up in the next, idle in the third.
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("JumpJ"));
    EXPECT_TRUE(Input::GetButtonAny("Jump"));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    Frame();
    EXPECT_FALSE(Input::GetButtonAny("Jump"));
}

// The window draws the controls from their registry, not a scene search:
// hiding, disabling or destroying one must take it out.
TEST_F(TouchTest, EnabledControlsAreListedInTheOrderTheyBecameEnabled) {
    using framework::TouchControl;
    auto* stick = Make<TouchJoystick>("Stick");
    auto* pad = Make<TouchLookPad>("Pad");
    auto* jump = Make<framework::TouchButton>("Jump");
    EXPECT_EQ(TouchControl::Enabled(), (std::vector<TouchControl*>{stick, pad, jump}));

    // Covers both ways out of the list: hiding the game object and disabling the component.
    pad->GetGameObject()->SetActive(false);
    stick->SetEnabled(false);
    EXPECT_EQ(TouchControl::Enabled(), (std::vector<TouchControl*>{jump}));
    // Controls that come back go to the end in the order they return, so the jump button, which
    // never left, is now first.
    stick->SetEnabled(true);
    pad->GetGameObject()->SetActive(true);
    EXPECT_EQ(TouchControl::Enabled(), (std::vector<TouchControl*>{jump, stick, pad}));

    // No frame runs between the destruction and the check, so the list must drop the control at
    // once and never hold a dead pointer.
    runtime.DestroyImmediate(jump->GetGameObject());
    EXPECT_EQ(TouchControl::Enabled(), (std::vector<TouchControl*>{stick, pad}));
}

} // namespace
