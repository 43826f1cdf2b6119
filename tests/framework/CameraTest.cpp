/*
 * Tests the first-person camera on a bare player with an event hub, then its field of view and
 * view toggle on the full player. Look input and hub messages go in, and the results are read in
 * three places that must agree: the camera's own rotation, the eye's transform and the player's
 * heading. With free look the player turns along with the view, whereas under yaw limits only the
 * view turns and the player catches up once they are lifted. Springs and view bob need the runtime
 * to tick, but look input takes effect within the call.
 */
#include "PlayerFixture.h"

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerEventHub.h"
#include "framework/PlayerInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using framework::FirstPersonCamera;

// A player object with the camera on a child, as in the player template.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = GameObject::Create("Player");
        // The hub goes on before the camera that is tied to it: tests below reach the camera
        // through hub->Rotation, HeadImpact and IsFirstPerson.
        hub = player->AddComponent<framework::PlayerEventHub>();
        eye = GameObject::Create("Eye", player->GetTransform());
        camera = eye->AddComponent<FirstPersonCamera>();
    }
    void Steps(int n) { // one physics step per frame
        for (int i = 0; i < n; ++i) {
            runtime.Tick(0.02);
        }
    }
    float PlayerYaw() const { return player->GetTransform()->GetEulerAngles().y; }
    float ViewYaw() const { return eye->GetTransform()->GetEulerAngles().y; }

    // Objects are created in SetUp, after this member exists. The raw pointers below are borrowed;
    // the fixture deletes none of them.
    engine::Runtime runtime;
    GameObject* player = nullptr;
    GameObject* eye = nullptr;
    framework::PlayerEventHub* hub = nullptr;
    FirstPersonCamera* camera = nullptr;
};

// Input is multiplied by the sensitivity of its axis and pitch is inverted: input (2, -3) with
// sensitivity (1, 2) gives yaw 2 and pitch 6. Limits cut the result: -9 * 10 asks for pitch 90 and
// stops at 30.
TEST_F(CameraTest, LookInputTurnsTheViewAndPitchesTheCameraWithinLimits) {
    struct Case {
        const char* name;
        Vector2 sensitivity;
        Vector2 pitchLimit; // (max, min)
        Vector2 yawLimit;   // (min, max)
        Vector2 input;
        Vector2 expected; // pitch, yaw
    } cases[] = {
        {"yaw right", {5, 5}, {90, -90}, {-360, 360}, {1, 0}, {0, 5}},
        {"mouse up looks up", {5, 5}, {90, -90}, {-360, 360}, {0, 1}, {-5, 0}},
        {"per-axis sensitivity", {1, 2}, {90, -90}, {-360, 360}, {2, -3}, {6, 2}},
        {"pitch down limit", {10, 10}, {30, -20}, {-360, 360}, {0, -9}, {30, 0}},
        {"pitch up limit", {10, 10}, {30, -20}, {-360, 360}, {0, 9}, {-20, 0}},
        {"yaw limit", {10, 10}, {90, -90}, {-45, 45}, {9, 0}, {0, 45}},
        {"negative yaw limit", {10, 10}, {90, -90}, {-45, 45}, {-9, 0}, {0, -45}},
    };
    for (const Case& c : cases) {
        camera->MouseSensitivity = c.sensitivity;
        camera->RotationPitchLimit = c.pitchLimit;
        camera->RotationYawLimit = c.yawLimit;
        // Puts each row back to zero. The limited rows come after free rows that ended at yaw 0,
        // so the player's expected heading in them is 0.
        camera->SetRotation({0, 0});
        camera->ApplyLookInput(c.input);
        EXPECT_NEAR(camera->GetRotation().x, c.expected.x, 1e-4f) << c.name;
        EXPECT_NEAR(camera->GetRotation().y, c.expected.y, 1e-4f) << c.name;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(ViewYaw(), c.expected.y), 0.0f, 1e-3f) << c.name;
        // Free look turns the body along; yaw limits leave it where it was.
        const float bodyYaw = camera->IsYawLimited() ? 0.0f : c.expected.y;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(PlayerYaw(), bodyYaw), 0.0f, 1e-3f) << c.name;
        float pitch = eye->GetTransform()->GetLocalEulerAngles().x;
        // Euler angles come back as 0 to 360, so 355 has to become -5 before it can be compared
        // with a signed pitch.
        pitch = pitch > 180 ? pitch - 360 : pitch;
        EXPECT_NEAR(pitch, c.expected.x, 1e-3f) << c.name;
    }
    // The hub's look value is the camera's.
    hub->Rotation.Set({10, 20});
    EXPECT_EQ(camera->GetRotation(), (Vector2{10, 20}));
    EXPECT_EQ(hub->Rotation.Get(), (Vector2{10, 20}));
}

TEST_F(CameraTest, YawLimitsHoldWhenOtherCodeTurnedThePlayer) {
    // Looking left of the start, limits centred there, then something
    // turns the player object a little further left: the view goes along.
    camera->SetRotation({0, -20});
    camera->RotationYawLimit = {-110, 70};
    player->GetTransform()->SetRotation(engine::Quaternion::Euler(0, -25, 0));
    // The outside turn from -20 to -25 carries the view to -25, and 0.2 at the default sensitivity
    // of 5 adds one degree: -24. The limits are still on, so the look itself leaves the player at
    // -25.
    camera->ApplyLookInput({0.2f, 0}); // one degree right
    EXPECT_NEAR(camera->GetRotation().y, -24.0f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(ViewYaw(), -24.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(PlayerYaw(), -25.0f), 0.0f, 1e-3f) << "body kept";
}

TEST_F(CameraTest, UnderYawLimitsTheBodyKeepsItsHeadingUntilTheLimitsAreLifted) {
    camera->SetRotation({0, 30});
    runtime.Tick(1.0 / 60);
    // Limits are world yaws, here -90 to 150. The steps run 30 + 90 = 120, then 120 + 60 = 180 cut
    // to 150, then 150 - 300 = -150 cut to -90. The step names count from the heading of 30
    // instead.
    camera->RotationYawLimit = {30 - 120, 30 + 120};
    struct Step {
        const char* name;
        float input; // degrees of look (sensitivity 1)
        float view;  // world yaw of the view after it
    } steps[] = {
        {"90 right of the heading", 90, 120},
        {"150 right stops at 120", 60, 150},
        {"150 left stops at 120", -300, -90},
    };
    camera->MouseSensitivity = {1, 1};
    for (const Step& s : steps) {
        camera->ApplyLookInput({s.input, 0});
        runtime.Tick(1.0 / 60);
        EXPECT_NEAR(camera->GetRotation().y, s.view, 1e-3f) << s.name;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(ViewYaw(), s.view), 0.0f, 1e-3f) << s.name;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(PlayerYaw(), 30.0f), 0.0f, 1e-3f) << s.name;
    }
    // Limits lifted: the body turns to where the player looks, the view stays.
    camera->RotationYawLimit = {-360, 360};
    // The player is turned during the tick, not by the assignment above. The view must not move
    // with it, although the eye is a child of the player.
    runtime.Tick(1.0 / 60);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(PlayerYaw(), -90.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(ViewYaw(), -90.0f), 0.0f, 1e-3f);
    // No tick follows: with free look back, the call itself turns the player from -90 to -80.
    camera->ApplyLookInput({10, 0});
    EXPECT_NEAR(engine::Mathf::DeltaAngle(PlayerYaw(), -80.0f), 0.0f, 1e-3f) << "free look again";
}

TEST_F(CameraTest, SetRotationKeepsTheSpringsRunningAndResetsTheInitialRotation) {
    camera->AddRollForce(4.0f);
    Steps(2);
    // Two steps in, the roll is still swinging, which the checks below need: a spring at rest
    // could not tell a kept motion from a stopped one.
    const float rolling = camera->GetRoll();
    ASSERT_GT(rolling, 0.0f);
    camera->SetRotation({15, 120});
    EXPECT_EQ(camera->GetInitialRotation(), (Vector2{15, 120}));
    // Exact equality holds because no tick lies between the two readings.
    EXPECT_EQ(camera->GetRoll(), rolling); // not stopped
    Steps(1);
    EXPECT_NE(camera->GetRoll(), rolling); // and still moving
    EXPECT_NEAR(camera->GetRotation().x, 15.0f, 1e-4f);
    EXPECT_NEAR(camera->GetRotation().y, 120.0f, 1e-4f);
    // Pitch given as 0..360 is read as signed.
    camera->SetRotation({350, 0});
    EXPECT_NEAR(camera->GetRotation().x, -10.0f, 1e-4f);
}

TEST_F(CameraTest, RollAndHeadShakeSpringBackToLevel) {
    struct Case {
        const char* name;
        bool roll;
        float force;
    } cases[] = {{"roll right", true, 3.0f},
                 {"roll left", true, -2.0f},
                 {"head impact", false, 0.2f},
                 {"head impact left", false, -0.4f}};
    for (const Case& c : cases) {
        float peak = 0.0f;
        if (c.roll) {
            camera->AddRollForce(c.force);
        } else {
            hub->HeadImpact.Send(c.force);
        }
        for (int i = 0; i < 150; ++i) { // 3 s
            Steps(1);
            const float v = c.roll ? camera->GetRoll() : camera->GetShake();
            // Keeps the sign of the largest swing. Multiplied by the force it is positive only if
            // both point the same way, so a peak of -1 from a force of -2 passes with 2.
            peak = std::abs(v) > std::abs(peak) ? v : peak;
        }
        EXPECT_GT(peak * c.force, 0.0f) << c.name; // first swings the pushed way
        const float rest = c.roll ? camera->GetRoll() : camera->GetShake();
        // The allowance scales with the swing, so weak and strong pushes are held to the same one
        // percent.
        EXPECT_LT(std::abs(rest), 0.01f * std::abs(peak)) << c.name;
        float z = eye->GetTransform()->GetLocalEulerAngles().z;
        z = z > 180 ? z - 360 : z;
        EXPECT_NEAR(z, 0.0f, 0.05f) << c.name;
    }
}

TEST_F(CameraTest, ViewBobStepsFollowHorizontalDistance) {
    int calls = 0;
    engine::ScopedConnection connection = camera->BobStepCallback.Connect([&] { ++calls; });
    struct Leg {
        const char* name;
        Vector3 perFrame;
        int frames;
        int steps; // BobRate 0.45: one step each 1/0.45 units
    } legs[] = {
        {"standing", {0, 0, 0}, 30, 0},
        {"walking 10 units", {0, 0, 0.1f}, 100, 4},
        {"falling adds none", {0, -0.5f, 0}, 20, 0},
        {"sideways 5 more: 15 units in all", {0.1f, 0, 0}, 50, 2},
    };
    // Lets the camera take note of where the player stands before the legs start adding distance.
    runtime.Tick(1.0 / 60);
    for (const Leg& leg : legs) {
        // The counters run on through all legs, so each leg is measured by difference. The
        // fraction carries over: 10 units give 4.5, so 4 steps; 15 give 6.75, so 6 in all and 2
        // more in the last leg.
        const int before = camera->BobStepCount();
        const int calledBefore = calls;
        for (int i = 0; i < leg.frames; ++i) {
            player->GetTransform()->SetPosition(player->GetTransform()->GetPosition() +
                                                leg.perFrame);
            runtime.Tick(1.0 / 60);
        }
        EXPECT_EQ(camera->BobStepCount() - before, leg.steps) << leg.name;
        EXPECT_EQ(calls - calledBefore, leg.steps) << leg.name;
    }
    connection.Disconnect();
    // Three more units make 18 in all, and 18 * 0.45 = 8.1 brings the count to 8.
    for (int i = 0; i < 30; ++i) {
        player->GetTransform()->SetPosition(player->GetTransform()->GetPosition() +
                                            Vector3{0, 0, 0.1f});
        runtime.Tick(1.0 / 60);
    }
    EXPECT_EQ(calls, 6);                  // removed: no more calls
    EXPECT_EQ(camera->BobStepCount(), 8); // though the view still bobs
}

TEST_F(CameraTest, FirstAndThirdPersonPlaceTheView) {
    // Bob would shift the eye by a small amount and spoil the exact comparison with
    // PositionOffset.
    camera->BobAmplitude = {0, 0};
    runtime.Tick(1.0 / 60);
    EXPECT_EQ(eye->GetTransform()->GetLocalPosition(), camera->PositionOffset);
    EXPECT_TRUE(hub->IsFirstPerson.Get());
    hub->IsFirstPerson.Set(false);
    runtime.Tick(1.0 / 60);
    EXPECT_FALSE(camera->IsFirstPerson());
    // The third-person offset is added to the first-person one, not used in its place.
    const Vector3 behind = camera->PositionOffset + camera->ThirdPersonOffset;
    EXPECT_LT((eye->GetTransform()->GetLocalPosition() - behind).Magnitude(), 1e-4f);
    // Looking down swings the third-person view up behind the head.
    camera->SetRotation({30, 0});
    runtime.Tick(1.0 / 60);
    EXPECT_GT(eye->GetTransform()->GetLocalPosition().y, behind.y + 0.5f);
    hub->IsFirstPerson.Set(true);
    runtime.Tick(1.0 / 60);
    EXPECT_EQ(eye->GetTransform()->GetLocalPosition(), camera->PositionOffset);
}

} // namespace

namespace framework_test {
namespace {

TEST_F(PlayerFixture, RunStateWidensTheFieldOfViewAndThirdPersonToggles) {
    Frames(2);
    auto* camera = player->GetComponentInChildren<framework::FirstPersonCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->RenderingFieldOfView, 60.0f);
    // No frame is run between starting the state and reading the field of view, so the camera must
    // react to the hub directly instead of polling it.
    hub->Run.Start();
    EXPECT_FLOAT_EQ(camera->RenderingFieldOfView, 66.0f);
    hub->Run.Stop();
    EXPECT_FLOAT_EQ(camera->RenderingFieldOfView, 60.0f);
    auto* playerInput = player->GetComponent<framework::PlayerInput>();
    // The toggle goes by way of the hub's flag, the same one the camera reads to place the view.
    playerInput->ToggleThirdPerson();
    EXPECT_FALSE(hub->IsFirstPerson.Get());
    playerInput->ToggleThirdPerson();
    EXPECT_TRUE(hub->IsFirstPerson.Get());
}

} // namespace
} // namespace framework_test
