// Every move of the shipped controller played on the parkour course with each
// device family a player has: the keyboard and the gamepad through the
// shipped key bindings, touch through the shipped HUD's stick and buttons.
#include "ParkourFixture.h"
#include "app/run/KeyBindingsFile.h"
#include "app/run/TypeRegistration.h"
#include "engine/input/ControlDevice.h"
#include "framework/TouchControls.h"
#include "game/parkour/ac_FPParkourMobile.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace parkour_test {
namespace {

using game::ParkourProbe;

// Plays the same course tests once per device family and reads the outcome from the player's hub,
// motor and controller. The tests speak to Hands in stick values and button names; ControlHands
// turns these into device controls and TouchHands into touches on the HUD. SetUp loads the course,
// makes the hands for the test parameter and lets the start countdown pass. A test then picks a
// lane, drives the player with the fixture's helpers and steps the world until a state changes.
// Stick and buttons keep their last state between calls, so a test must let go of what the next
// part should not have.
enum class Family { Keyboard, Gamepad, Touch };

// The name serves twice: as the suffix of each generated test name and as the first column of the
// measured figures. The return after the switch covers a value outside the enum.
const char* FamilyName(Family family) {
    switch (family) {
    case Family::Keyboard:
        return "Keyboard";
    case Family::Gamepad:
        return "Gamepad";
    case Family::Touch:
        return "Touch";
    }
    return "?";
}

// A player's hands on one device: a move stick (or keys) and the named
// buttons of the controller.
class Hands {
public:
    virtual ~Hands() = default;
    // Sets a lasting state, not a pulse: the tests call this once and then step many frames. A
    // zero vector lets go.
    virtual void Move(Vector2 stick) = 0;
    // Takes the controller's name for the button, such as "Jump", not the name of a key. Both
    // devices report a test failure for a name they cannot find, so a renamed button does not pass
    // as a press that had no effect.
    virtual void Hold(const char* button, bool held) = 0;
};

// Keyboard or gamepad with the layout of content/keybindings.json.
class ControlHands final : public Hands {
public:
    // Takes the bindings by value: one copy stays here for looking up controls, and the argument
    // itself is moved into the device. With digital set, controls are driven as keys that are
    // either down or up.
    ControlHands(std::vector<engine::InputBinding> bindings, bool digital)
        : m_Bindings(bindings), m_Device(std::move(bindings)), m_Digital(digital) {
        // The input system is given the address of a member, so this object must stay where it is
        // until the destructor takes the source out again.
        engine::InputSystem::Current()->AddSource(&m_Device);
    }
    ~ControlHands() override {
        // The destructor asks for the current input system again and does nothing when there is
        // none left to remove the source from.
        if (engine::InputSystem* input = engine::InputSystem::Current()) {
            input->RemoveSource(&m_Device);
        }
    }
    void Move(Vector2 stick) override {
        DriveAxis("Horizontal", stick.x);
        DriveAxis("Vertical", stick.y);
    }
    void Hold(const char* button, bool held) override {
        // The first binding that feeds the button is enough. Other controls bound to the same
        // button are left alone, so one Hold is one press.
        for (const engine::InputBinding& b : m_Bindings) {
            // An axisSign of 0 marks a button binding; the halves of an axis carry a sign and
            // belong to DriveAxis.
            if (b.axisSign == 0.0f && b.target == button) {
                m_Device.SetControl(b.control, held ? 1.0f : 0.0f);
                return;
            }
        }
        ADD_FAILURE() << "no control feeds " << button;
    }

private:
    // Keys are all or nothing: any stick value presses the key of its side.
    void DriveAxis(const char* axis, float value) {
        // For an analog device only the first binding of the axis gets the value, so that the axis
        // is not fed twice when several controls are bound to it.
        bool driven = false;
        for (const engine::InputBinding& b : m_Bindings) {
            if (b.target != axis || b.axisSign == 0.0f) {
                continue;
            }
            // Each key of the axis is written on every call, which also releases the opposite key.
            // With a value of -0.1, the key with sign -1 gives 0.1 and goes down, and the key with
            // sign +1 gives -0.1 and goes up. A value of 0 releases both sides.
            if (m_Digital) {
                m_Device.SetControl(b.control, value * b.axisSign > 0.0f ? 1.0f : 0.0f);
            } else if (!driven) {
                // The value is multiplied by the sign of the binding: -0.3 on a control with sign
                // -1 is set as 0.3. Unlike a key, one control takes both directions here.
                m_Device.SetControl(b.control, value * b.axisSign);
                driven = true;
            }
        }
    }
    // Must stay declared before m_Device. Members are initialised in declaration order, and the
    // constructor copies the bindings here before it moves them into the device; the other way
    // round, this list would be copied from a vector already moved from.
    std::vector<engine::InputBinding> m_Bindings;
    engine::ControlDevice m_Device;
    bool m_Digital;
};

// The shipped HUD's touch layer: its fixed stick and its buttons.
class TouchHands final : public Hands {
public:
    TouchHands() {
        m_Hud = engine::SceneLoader::InstantiateTemplate("level-hud", Vector3{},
                                                         engine::Quaternion::Identity());
        // A constructor cannot use the ASSERT macros, which return from the function, so a missing
        // HUD is recorded with EXPECT and the constructor is left by hand. The stick then stays
        // null and the button list empty, and Move and Hold cope with both.
        EXPECT_NE(m_Hud, nullptr);
        if (m_Hud == nullptr) {
            return;
        }
        m_Stick = m_Hud->GetComponentInChildren<framework::TouchJoystick>(true);
        EXPECT_NE(m_Stick, nullptr);
        m_Hud->GetComponentsInChildren<framework::TouchButton>(m_Buttons, true);
    }
    ~TouchHands() override {
        // The HUD was created by this object, so it is destroyed with it. The stick and button
        // pointers refer to its children and are not deleted on their own.
        if (m_Hud != nullptr) {
            engine::GameObject::Destroy(m_Hud);
        }
    }
    void Move(Vector2 stick) override {
        if (m_Stick == nullptr) {
            return;
        }
        // Turns the stick value into a touch point around the stick's centre. {0, 1} lands exactly
        // one Radius along y, while {-0.1, 1} is about 1.005 long and lands just outside that
        // circle.
        const Vector2 at = m_Stick->Center + stick * m_Stick->Radius;
        // A zero stick means lifting the finger, not resting it on the centre. Otherwise the first
        // call puts the finger down and later ones drag it, so changing direction does not start a
        // new touch.
        if (stick.SqrMagnitude() == 0.0f) {
            m_Stick->TouchUp();
        } else if (!m_Stick->IsTouched()) {
            m_Stick->TouchDown(at);
        } else {
            m_Stick->TouchMove(at);
        }
    }
    void Hold(const char* button, bool held) override {
        for (framework::TouchButton* b : m_Buttons) {
            // Only a button that carries this one name matches. One that lists several names is
            // passed over, because pressing it would feed other actions too.
            if (b->ButtonNames.size() == 1 && b->ButtonNames.front() == button) {
                // Compares with the present touch state, so holding a button that is already held,
                // as a repeated RunTo does with Run, neither presses nor releases it again.
                if (held && !b->IsTouched()) {
                    b->Press();
                } else if (!held && b->IsTouched()) {
                    b->Release();
                }
                return;
            }
        }
        ADD_FAILURE() << "the HUD has no " << button << " button";
    }

private:
    engine::GameObject* m_Hud = nullptr;
    // The stick and the buttons point into the HUD object and are valid only until the destructor
    // destroys it.
    framework::TouchJoystick* m_Stick = nullptr;
    std::vector<framework::TouchButton*> m_Buttons;
};

// Each TEST_P below runs three times, each time with a newly loaded course and new hands, so
// nothing carries over from one family or test to the next.
class Devices : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override {
        app::RegisterAllTypes(); // the HUD template names the level's types
        ASSERT_TRUE(w.LoadCourse());
        // Checked for every family, not only for touch: all three play the same shipped
        // controller, so their results can be compared.
        ASSERT_NE(dynamic_cast<game::ac_FPParkourMobile*>(w.parkour), nullptr)
            << "the course ships the touch controller";
        // The callback answers true to whatever it is asked, so it turns down none of the bindings
        // in the file.
        const app::KeyBindings bindings =
            app::LoadKeyBindings([](app::BindingDevice, std::string_view) { return true; });
        switch (GetParam()) {
        case Family::Keyboard:
            hands = std::make_unique<ControlHands>(bindings.keyboard, true);
            break;
        case Family::Gamepad:
            hands = std::make_unique<ControlHands>(bindings.gamepad, false);
            break;
        case Family::Touch:
            hands = std::make_unique<TouchHands>();
            break;
        }
        w.Seconds(4.5f); // past the HUD's start countdown, which hides the touch controls
    }
    // Lets go of the device while the world still exists. This also runs when SetUp stopped at a
    // failed ASSERT, where hands may still be empty and the reset does nothing.
    void TearDown() override { hands.reset(); }

    void Tap(const char* button, int frames = 1) {
        hands->Hold(button, true);
        w.Frames(frames);
        // No frame is stepped after the release, so the game sees it with the caller's next step.
        // Two taps need at least one frame between them to count as two presses, which is why the
        // tests step the world after each Tap.
        hands->Hold(button, false);
    }
    // Runs forward (Run held) until past z.
    void RunTo(float z, float maxSeconds = 6.0f) {
        // Stick and Run stay held on return. Callers rely on this to go on sprinting through jumps
        // and wall runs.
        hands->Move({0.0f, 1.0f});
        hands->Hold("Run", true);
        ASSERT_TRUE(w.RunUntil([&] { return w.Position().z >= z; }, maxSeconds))
            << "reached z " << w.Position().z;
    }
    void WalkTo(float z, float maxSeconds = 6.0f) {
        // Leaves Run as it is. To really walk, a test must have released Run beforehand.
        hands->Move({0.0f, 1.0f});
        ASSERT_TRUE(w.RunUntil([&] { return w.Position().z >= z; }, maxSeconds))
            << "reached z " << w.Position().z;
    }
    // At run speed beside a side wall, veer toward it and jump onto it.
    void StartWallRun(const char* lane, float yaw) {
        w.StartAt(lane);
        // The run-up comes before the turn, so the player is already past z 10 with Run held when
        // it heads for the wall.
        RunTo(10.0f);
        // x is the pitch and y the yaw. A positive yaw turns toward a wall on the right and a
        // negative one toward a wall on the left; the duration test checks the side by this sign.
        w.hub->Rotation.Set({0.0f, yaw});
        w.Frames(2);
        Tap("Jump");
        ASSERT_TRUE(w.RunUntil([&] { return w.hub->WallRun.Active(); }, 1.5f))
            << "no wall run from " << lane;
    }
    // Returns the id under which Started later reads the number of starts. The tests call Listen
    // first, then Count, then play the move.
    int Count(framework::Activity& activity) { return m_Starts.Count(activity); }
    int Started(int id) const { return m_Starts.Started(id); }
    void Listen() { m_Starts.Listen(*w.hub); }
    const char* Name() const { return FamilyName(GetParam()); }
    // Measured numbers for the level authors' table, one line per figure.
    void Report(const char* what, float value) const {
        std::printf("[measure] %s %s %.2f\n", Name(), what, static_cast<double>(value));
    }

    // Declared first so that it is destroyed last: the hands and the start counter, which listens
    // to this world's hub, both go before it.
    ParkourWorld w;
    std::unique_ptr<Hands> hands;

private:
    StartCounter m_Starts;
};

TEST_P(Devices, SprintIsKeptAcrossALandingWhileRunIsHeld) {
    w.StartAt("LaneSlide");
    RunTo(15.0f);
    const float runSpeed = w.Speed();
    EXPECT_GT(runSpeed, 20.0f);
    Report("run speed", runSpeed);
    Tap("Jump");
    const float z0 = w.Position().z;
    // Lets the player leave the ground. Without these frames Grounded could still be true from the
    // take-off and the wait below would end before the jump.
    w.Frames(5);
    ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 2.0f));
    Report("running jump length", w.Position().z - z0);
    // Speed is read well after the touch-down, so momentum from the jump alone is not taken for a
    // sprint that goes on.
    w.Seconds(0.6f);
    EXPECT_GT(w.Speed(), 20.0f) << "still sprinting after the landing";
    EXPECT_TRUE(w.hub->Run.Active());
}

TEST_P(Devices, SprintIsKeptAfterAWallRunAndAClimbWhileRunIsHeld) {
    StartWallRun("LaneRightWall", 25.0f);
    ASSERT_TRUE(w.RunUntil([&] { return !w.hub->WallRun.Active(); }, 3.0f));
    w.Seconds(0.3f);
    EXPECT_GT(w.Speed(), 20.0f) << "after the wall run ends";
    // The second part needs a walking approach, and WalkTo does not release Run, so both inputs
    // are dropped here.
    hands->Move({});
    hands->Hold("Run", false);
    w.Seconds(1.0f);

    w.StartAt("LaneHighLedge");
    w.Seconds(0.5f);
    WalkTo(12.8f);
    Tap("Jump");
    ASSERT_TRUE(w.RunUntil([&] { return w.parkour->IsHanging(); }, 1.0f));
    hands->Hold("Run", true); // held from the hang on, forward climbs
    ASSERT_TRUE(w.RunUntil([&] { return !w.parkour->IsLedgeGrabbing(); }, 2.0f));
    w.Seconds(1.0f);
    EXPECT_TRUE(w.hub->Run.Active());
    EXPECT_GT(w.Speed(), 20.0f) << "sprinting on top after the climb";
}

TEST_P(Devices, WallRunsLastTheirDurationWithAnAngledStick) {
    struct Row {
        const char* lane;
        float yaw;
        float stickX; // a thumb a little off straight; keys press the side key
    };
    // For each wall, one row leans slightly away from it and one leans further into it. The
    // keyboard presses the side key fully in each case, since DriveAxis ignores how far the stick
    // is tilted.
    for (const Row row : {Row{"LaneRightWall", 25.0f, -0.1f}, Row{"LaneRightWall", 25.0f, 0.3f},
                          Row{"LaneLeftWall", -25.0f, 0.1f}, Row{"LaneLeftWall", -25.0f, -0.3f}}) {
        SCOPED_TRACE(::testing::Message() << row.lane << " stick x " << row.stickX);
        StartWallRun(row.lane, row.yaw);
        // The angle is applied only once the wall run is active; StartWallRun itself drives
        // straight ahead.
        hands->Move({row.stickX, 1.0f});
        const float start = engine::Time::GetTime();
        const float y0 = w.Position().y;
        ASSERT_TRUE(w.RunUntil([&] { return !w.hub->WallRun.Active(); }, 3.0f));
        const float duration = engine::Time::GetTime() - start;
        // The clock starts when the helper has noticed the run and stops at the first check after
        // its end, so the result is only exact to a few frames. The tolerance of 0.1 s allows for
        // that.
        EXPECT_NEAR(duration, w.parkour->WallRunDuration, 0.1f);
        EXPECT_EQ(w.parkour->IsWallOnRight(), row.yaw > 0.0f);
        // Reports from the first row only, so each family prints one figure per measure.
        if (row.stickX == -0.1f) {
            Report("wall run duration", duration);
            Report("wall run sink", y0 - w.Position().y);
        }
        hands->Move({});
        hands->Hold("Run", false);
        w.Seconds(2.0f);
    }
}

TEST_P(Devices, WallJumpPushesOffTheWallRun) {
    StartWallRun("LaneRightWall", 25.0f);
    w.Seconds(0.3f);
    // Listening starts after the wall run has begun, so the count holds only what the jump sets
    // off.
    Listen();
    const int wallJumps = Count(w.hub->WallJump);
    const float x0 = w.Position().x;
    const float y0 = w.Position().y;
    Tap("Jump");
    w.Frames(2);
    EXPECT_EQ(Started(wallJumps), 1);
    EXPECT_FALSE(w.hub->WallRun.Active());
    float top = y0;
    // The condition is also the measurement: it records the highest point at each check and stops
    // once the player starts to fall. Its result is not needed, because the height is judged
    // afterwards.
    w.RunUntil(
        [&] {
            top = engine::Mathf::Max(top, w.Position().y);
            return w.hub->Velocity.Get().y < 0.0f;
        },
        1.0f);
    EXPECT_LT(w.Position().x, x0 - 1.0f) << "away from the wall on the right";
    EXPECT_GT(top, y0 + 1.0f);
    Report("wall jump rise", top - y0);
}

TEST_P(Devices, TapIsASingleJumpAndASecondPressDoubleJumps) {
    Listen();
    const int doubleJumps = Count(w.hub->DoubleJump);
    w.StartAt("LaneSlide");
    RunTo(10.0f);
    const float y0 = w.Position().y;
    Tap("Jump");
    float top = y0;
    // Grounded alone would be true at once, before the jump has lifted off. Asking also for 0.5
    // below the peak rules that out: at the start top equals y0, so the second half is false until
    // the player has risen and come down again.
    ASSERT_TRUE(w.RunUntil(
        [&] {
            top = engine::Mathf::Max(top, w.Position().y);
            return w.motor->Grounded() && w.Position().y < top - 0.5f;
        },
        2.0f));
    EXPECT_EQ(Started(doubleJumps), 0) << "a tap is a single jump";
    Report("jump height", top - y0);

    // Held from the take-off through the whole flight: still one jump.
    w.Seconds(0.3f);
    hands->Hold("Jump", true);
    // Five frames are enough to be off the ground, and the check below proves it before the test
    // waits for the landing.
    w.Frames(5);
    ASSERT_FALSE(w.motor->Grounded());
    ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 2.0f));
    EXPECT_EQ(Started(doubleJumps), 0) << "a held Jump does not double-jump by itself";
    hands->Hold("Jump", false);
    w.Seconds(0.3f);

    // Jump, then a second press in the air.
    Tap("Jump");
    w.Seconds(0.25f);
    // The rise is measured from the height at the second press, so the first jump's share is not
    // counted.
    const float y1 = w.Position().y;
    Tap("Jump");
    w.Frames(2);
    EXPECT_EQ(Started(doubleJumps), 1);
    float top2 = y1;
    w.RunUntil(
        [&] {
            top2 = engine::Mathf::Max(top2, w.Position().y);
            return w.motor->Grounded();
        },
        3.0f);
    EXPECT_GT(top2 - y1, 2.0f) << "the second jump lifts the player";
    Report("double jump rise", top2 - y1);
}

TEST_P(Devices, DoubleJumpClearsTheWideGap) {
    w.StartAt("LaneGap");
    RunTo(8.5f);
    Tap("Jump");
    w.Seconds(0.3f);
    Tap("Jump");
    ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 3.0f));
    // Take-off is at about 8.5, so passing 38 takes a flight of some 29.5 units. The height check
    // below rules out having come down in the gap.
    EXPECT_GT(w.Position().z, 38.0f) << "landed on the far side";
    EXPECT_GT(w.Position().y, -0.5f);
    Report("double jump length", w.Position().z - 8.5f);
}

TEST_P(Devices, WallHangHoldsFromAWallRunAndFromAWallTouch) {
    // From a wall run: Zoom during the run.
    StartWallRun("LaneRightWall", 25.0f);
    // Zoom is pressed while the wall run is still going, which is the first of the two ways into
    // the hang.
    w.Seconds(0.3f);
    Tap("Zoom");
    w.Frames(2);
    ASSERT_TRUE(w.hub->WallHang.Active());
    EXPECT_FALSE(w.hub->WallRun.Active());
    const float y0 = w.Position().y;
    w.Seconds(1.0f);
    EXPECT_TRUE(w.parkour->IsWallHanging());
    EXPECT_NEAR(w.Position().y, y0, 0.3f) << "the hang holds";
    Report("wall hang drop in 1 s", y0 - w.Position().y);
    Tap("Zoom");
    w.Frames(2);
    EXPECT_FALSE(w.hub->WallHang.Active()) << "a second press lets go";
    // Drops the inputs and waits for the ground, so the second part starts neither from a fall nor
    // from a sprint.
    hands->Move({});
    hands->Hold("Run", false);
    ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 4.0f));
    w.Seconds(1.5f);

    // From a wall touch: jump at the head-on wall, walk into it and hang.
    w.StartAt("LaneHeadOn");
    w.Seconds(1.0f);
    WalkTo(18.0f);
    Tap("Jump");
    // The stick is still forward, so the player is pressed against the wall in the air when Zoom
    // comes.
    w.Seconds(0.25f);
    Tap("Zoom");
    w.Frames(2);
    ASSERT_TRUE(w.hub->WallHang.Active()) << "hang from touching the wall";
    const float y1 = w.Position().y;
    hands->Move({});
    w.Seconds(1.0f);
    EXPECT_NEAR(w.Position().y, y1, 0.3f);
}

TEST_P(Devices, WallJumpOffAHangTakenFromAWallRun) {
    StartWallRun("LaneRightWall", 25.0f);
    w.Seconds(0.3f);
    Tap("Zoom");
    w.Frames(2);
    ASSERT_TRUE(w.hub->WallHang.Active());
    w.Seconds(0.5f);
    Listen();
    const int wallJumps = Count(w.hub->WallJump);
    const float x0 = w.Position().x;
    Tap("Jump");
    w.Frames(2);
    EXPECT_EQ(Started(wallJumps), 1) << "a jump from the hang pushes off the wall";
    EXPECT_FALSE(w.hub->WallHang.Active());
    w.Seconds(0.4f);
    EXPECT_LT(w.Position().x, x0 - 1.0f) << "away from the wall on the right";
}

TEST_P(Devices, LedgeGrabHangClimbAndLetGo) {
    struct Row {
        const char* leave; // "Jump" climbs, "Crouch" lets go
    };
    for (const Row row : {Row{"Jump"}, Row{"Crouch"}}) {
        SCOPED_TRACE(row.leave);
        w.StartAt("LaneHighLedge");
        w.Seconds(0.5f);
        WalkTo(12.8f);
        Tap("Jump");
        ASSERT_TRUE(w.RunUntil([&] { return w.parkour->IsHanging(); }, 1.0f));
        // Forward input climbs, so the stick is released as soon as the hang begins; otherwise the
        // Jump or Crouch row would not be what ends it.
        hands->Move({});
        // IsHanging is already true during the line-up, so the end of the line-up has to be
        // awaited separately.
        ASSERT_TRUE(w.RunUntil([&] { return !w.Probe().isLiningUp(); }, 1.0f));
        w.Seconds(0.5f);
        ASSERT_TRUE(w.parkour->IsHanging()) << "hangs";
        Tap(row.leave);
        ASSERT_TRUE(w.RunUntil([&] { return !w.parkour->IsLedgeGrabbing(); }, 1.5f));
        ASSERT_TRUE(w.RunUntil([&] { return w.motor->Grounded(); }, 1.5f));
        // The first letter tells the two rows apart: after Jump the player must stand near height
        // 4, after Crouch near 0.
        if (row.leave[0] == 'J') {
            EXPECT_GT(w.Position().y, 3.9f) << "climbed on top";
        } else {
            EXPECT_LT(w.Position().y, 0.5f) << "dropped to the ground";
        }
    }
}

TEST_P(Devices, LowLedgeIsVaulted) {
    w.StartAt("LaneLowLedge");
    w.Seconds(0.5f);
    WalkTo(13.8f);
    Tap("Jump");
    bool hung = false;
    ASSERT_TRUE(w.RunUntil([&] { return w.parkour->IsLedgeGrabbing(); }, 1.0f));
    ASSERT_TRUE(w.RunUntil(
        [&] {
            // The hang flag is collected over the whole grab, because a look at the end would miss
            // a hang that had come and gone.
            hung = hung || w.parkour->IsHanging();
            return !w.parkour->IsLedgeGrabbing();
        },
        1.5f));
    EXPECT_FALSE(hung);
    EXPECT_GT(w.Position().y, 1.7f);
}

TEST_P(Devices, DashUsesItsChargesAndSlideFollowsTheBuildUp) {
    w.parkour->DashCount = 2;
    w.parkour->DashRecoverSpeed = 5.0f; // no charge comes back during the test
    // The charges in hand are set along with the maximum, so the test starts with two whatever the
    // course ships.
    w.Probe().m_CurrentDash() = 2;
    Listen();
    const int dashes = Count(w.hub->Dash);
    w.StartAt("LaneSlide");
    hands->Move({0.0f, 1.0f});
    w.Seconds(1.0f);
    const float walk = w.Speed();
    Tap("Fun");
    float top = walk;
    // Samples 24 frames, about 0.4 s, and keeps the highest speed, since the burst has faded by
    // the end.
    for (int i = 0; i < 24; ++i) {
        w.Frames(1);
        top = engine::Mathf::Max(top, w.Speed());
    }
    EXPECT_EQ(Started(dashes), 1);
    EXPECT_GT(top, walk + 10.0f) << "the dash bursts forward";
    Report("walk speed", walk);
    Report("dash top speed", top);
    // Waits out the cooldown before each further tap. The third dash is then refused because the
    // two charges are spent, not because it came too soon.
    w.Seconds(w.parkour->DashCooldown);
    Tap("Fun");
    w.Frames(2);
    EXPECT_EQ(Started(dashes), 2) << "the second charge";
    w.Seconds(w.parkour->DashCooldown);
    Tap("Fun");
    w.Frames(2);
    EXPECT_EQ(Started(dashes), 2) << "no charge left yet";

    // Slide: running on the ground, then Crouch.
    w.StartAt("LaneSlide");
    // The stick is still forward from the dash part, so holding Run is enough to start sprinting.
    hands->Hold("Run", true);
    w.Seconds(2.2f);
    // Held and not tapped, so that letting go of Crouch cannot be what ends the slide.
    hands->Hold("Crouch", true);
    w.Frames(2);
    ASSERT_TRUE(w.hub->GroundSlide.Active());
    const float zs = w.Position().z;
    ASSERT_TRUE(w.RunUntil([&] { return !w.hub->GroundSlide.Active(); }, 6.0f));
    EXPECT_GT(w.Position().z - zs, 10.0f);
    Report("slide length", w.Position().z - zs);
    hands->Hold("Crouch", false);
}

TEST_P(Devices, WallRunWallJumpDoubleJumpLedgeGrabOntoAHighTop) {
    Listen();
    const int wallJumps = Count(w.hub->WallJump);
    const int doubleJumps = Count(w.hub->DoubleJump);
    const int grabs = Count(w.hub->LedgeGrab);
    StartWallRun("LaneChain", 25.0f);
    // Along the wall until its end is near, then off it.
    ASSERT_TRUE(w.RunUntil([&] { return w.Position().z >= 36.0f; }, 2.0f));
    Tap("Jump");
    w.Frames(2);
    ASSERT_EQ(Started(wallJumps), 1);
    w.hub->Rotation.Set({0.0f, -20.0f}); // toward the tower
    hands->Move({0.0f, 1.0f});
    // Flies for 0.3 s with Jump released, so the next tap is a new press in the air and counts as
    // the double jump.
    w.Seconds(0.3f);
    Tap("Jump");
    w.Frames(2);
    ASSERT_EQ(Started(doubleJumps), 1);
    // Held from here: the touch controller grabs the ledge in reach.
    hands->Hold("Jump", true);
    // Waits for the start count instead of the grab state, so even a grab that ended quickly would
    // be noticed. The forward stick then carries the player up.
    ASSERT_TRUE(w.RunUntil([&] { return Started(grabs) > 0; }, 1.5f));
    hands->Hold("Jump", false);
    ASSERT_TRUE(w.RunUntil([&] { return !w.parkour->IsLedgeGrabbing(); }, 3.0f));
    w.Seconds(0.5f);
    EXPECT_GT(w.Position().y, 7.9f) << "on the top, 8 high; at " << w.Position().x << ", "
                                    << w.Position().z << " hanging " << w.parkour->IsHanging();
}

INSTANTIATE_TEST_SUITE_P(Parkour, Devices,
                         ::testing::Values(Family::Keyboard, Family::Gamepad, Family::Touch),
                         [](const ::testing::TestParamInfo<Family>& row) {
                             // GoogleTest puts this after the test name, as in
                             // Parkour/Devices.LowLedgeIsVaulted/Touch, so one family can be
                             // picked with a filter.
                             return std::string(FamilyName(row.param));
                         });

} // namespace
} // namespace parkour_test
