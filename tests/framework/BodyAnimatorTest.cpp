/*
 * Checks how the body follows the head and what it tells the animator. Input goes in through the
 * fixture's fake device or straight into the camera's rotation, frames are run, and the results
 * are read from the body's transform, its look and spine angles and the animator's parameters. A
 * journaling subclass shows the order in which the overridable steps run each frame. The player is
 * left to settle on the floor first, because the grounded and moving states would otherwise start
 * out wrong.
 */
#include "PlayerFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "framework/BodyAnimatorBase.h"
#include "framework/FirstPersonCamera.h"

#include <string>
#include <vector>

namespace framework_test {
namespace {

using engine::Mathf::DeltaAngle;
using framework::BodyAnimatorBase;

// Notes the late-frame steps; may skip the body and spine, as the game's
// body animator does while hanging.
class JournalBody final : public BodyAnimatorBase {
    PARKOUR_COMPONENT(JournalBody, BodyAnimatorBase)

public:
    std::vector<std::string> journal;
    bool skipBody = false;

protected:
    // Writes its entry before deciding whether to call the base, so the journal shows that the
    // step was reached even when its work is skipped. The animator step has no such switch and
    // runs either way.
    void UpdateBody() override {
        journal.push_back("body");
        if (!skipBody) {
            BodyAnimatorBase::UpdateBody();
        }
    }
    void UpdateSpine() override {
        journal.push_back("spine");
        if (!skipBody) {
            BodyAnimatorBase::UpdateSpine();
        }
    }
    void UpdateAnimator() override {
        journal.push_back("animator");
        BodyAnimatorBase::UpdateAnimator();
    }
};

class BodyTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        body = player->GetComponentInChildren<BodyAnimatorBase>();
        camera = player->GetComponentInChildren<framework::FirstPersonCamera>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(camera, nullptr);
        // A body animator that finds no player switches itself off, and every later check would
        // then fail for an unclear reason.
        ASSERT_TRUE(body->IsEnabled());
        animator = body->GetAnimator();
        ASSERT_NE(animator, nullptr);
        Frames(30); // settle on the floor
    }
    float BodyYaw() const { return body->GetTransform()->GetEulerAngles().y; }

    BodyAnimatorBase* body = nullptr;
    framework::FirstPersonCamera* camera = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(BodyTest, AnimatorParametersFollowWalkRunCrouchAndGround) {
    struct Case {
        const char* name;
        float forward;
        bool run, crouch, jump;
        int frames;
        bool moving, running, crouching, grounded;
    } cases[] = {
        {"standing", 0, false, false, false, 30, false, false, false, true},
        {"walking", 1, false, false, false, 40, true, false, false, true},
        {"running", 1, true, false, false, 40, true, true, false, true},
        {"run held while standing", 0, true, false, false, 60, false, false, false, true},
        {"crouching", 1, false, true, false, 40, true, false, true, true},
        {"in the air", 0, false, false, true, 12, false, false, false, false},
    };
    for (const Case& c : cases) {
        device.axes["Vertical"] = c.forward;
        device.buttons["Run"] = c.run;
        device.buttons["Crouch"] = c.crouch;
        // Held only during the measured frames. Twelve frames are few enough to sample the jump in
        // mid-air, and the 60 idle frames after each case bring the player down and to a stop
        // before the next one.
        device.buttons["Jump"] = c.jump;
        Frames(c.frames);
        EXPECT_EQ(animator->GetBool("IsMoving"), c.moving) << c.name;
        EXPECT_EQ(animator->GetBool("IsRunning"), c.running) << c.name;
        EXPECT_EQ(animator->GetBool("IsCrouching"), c.crouching) << c.name;
        EXPECT_EQ(animator->GetBool("IsGrounded"), c.grounded) << c.name;
        // Forward and strafe are read only while walking. The input is straight ahead, so strafe
        // must stay near zero.
        if (c.moving) {
            EXPECT_GT(animator->GetFloat("Forward"), 0.1f) << c.name;
            EXPECT_NEAR(animator->GetFloat("Strafe"), 0.0f, 0.05f) << c.name;
        }
        device.buttons["Jump"] = false;
        device.axes["Vertical"] = 0;
        Frames(60);
    }
}

TEST_F(BodyTest, BodyTurnsOnlyOnceTheHeadLeavesTheFeetAdjustAngle) {
    const float start = BodyYaw();
    struct Case {
        const char* name;
        float feetAdjust;
        float turn;
        float bodyTurned; // after a second of standing
    } cases[] = {
        {"small look", 80, 30, 0},
        {"at the edge", 80, 79, 0},
        {"past the edge: body follows to the edge", 80, 100, 20},
        {"the other way", 80, -120, -40},
        {"wider ledge angle", 95, 90, 0},
    };
    for (const Case& c : cases) {
        // Taken afresh for each case, because the body may have turned in the one before. Angles
        // are compared through DeltaAngle since yaw wraps at 360.
        const float from = BodyYaw();
        camera->SetRotation({0, from}); // view straight over the feet
        Frames(2);
        body->FeetAdjustAngle = c.feetAdjust;
        camera->SetRotation({0, from + c.turn});
        Frames(60);
        // What the head turns past the edge goes to the body: a turn of 100 with an edge of 80
        // moves the body 20 and leaves the head at 80; -120 gives -40 and -80.
        EXPECT_NEAR(DeltaAngle(from, BodyYaw()), c.bodyTurned, 0.5f) << c.name;
        EXPECT_NEAR(body->GetHeadLookYaw(), c.turn - c.bodyTurned, 0.5f) << c.name;
        EXPECT_NEAR(animator->GetFloat("Yaw"), body->GetHeadLookYaw(), 1e-4f) << c.name;
    }
    // Walking lines the body up with the view.
    camera->SetRotation({0, start + 60});
    device.axes["Vertical"] = 1;
    Frames(60);
    EXPECT_NEAR(DeltaAngle(start + 60, BodyYaw()), 0.0f, 0.5f);
}

// The spine takes half the view pitch, capped at 30 either way: 40 gives 20, 80 would give 40 and
// stops at 30, and -89 would give -44.5 and stops at -30.
TEST_F(BodyTest, SpineBendsWithTheViewPitchUpToItsCap) {
    struct Case {
        float pitch, spine;
    } cases[] = {{0, 0}, {40, 20}, {-30, -15}, {80, 30}, {-89, -30}};
    for (const Case& c : cases) {
        camera->SetRotation({c.pitch, camera->GetRotation().y});
        Frames(1);
        EXPECT_NEAR(body->GetSpinePitch(), c.spine, 1e-3f) << c.pitch;
        EXPECT_NEAR(animator->GetFloat("Pitch"), c.spine, 1e-3f) << c.pitch;
    }
}

TEST_F(BodyTest, BodyStaysUnderTheMotor) {
    device.axes["Vertical"] = 1;
    Frames(30);
    const engine::Vector3 gap =
        body->GetTransform()->GetPosition() - motor->GetTransform()->GetPosition();
    EXPECT_LT(gap.Magnitude(), 1e-4f);
}

TEST_F(BodyTest, LateFrameCycleRunsOverriddenStepsInOrderWhileTimeRuns) {
    engine::GameObject* object = engine::GameObject::Create("Body2", player->GetTransform());
    // Kept inactive while it is put together, so the journaling body wakes with its animator
    // already on the object and the player above it.
    object->SetActive(false);
    object->AddComponent<engine::Animator>();
    auto* journal = object->AddComponent<JournalBody>();
    object->SetActive(true);
    Frames(1);
    EXPECT_EQ(journal->journal, (std::vector<std::string>{"body", "spine", "animator"}));

    // A subclass that skips the body step keeps the body's yaw.
    journal->skipBody = true;
    const float yaw = journal->GetBodyYaw();
    // Turns the view far beyond the 80 degree edge used above, so a body step that still did its
    // work would show up as a changed yaw.
    camera->SetRotation({45, camera->GetRotation().y + 150});
    Frames(20);
    EXPECT_EQ(journal->GetBodyYaw(), yaw);

    journal->journal.clear();
    // The pause is set through a static call, so it is lifted again before the check instead of
    // being left on for later tests.
    engine::Time::SetPaused(true);
    Frames(3);
    engine::Time::SetPaused(false);
    EXPECT_TRUE(journal->journal.empty());
}

TEST(BodyAnimatorSetup, OutsideAPlayerItDisablesItself) {
    engine::Runtime runtime;
    // Created before the component, because the message is logged as soon as AddComponent wakes it
    // on the active object.
    engine::LogCapture log;
    auto* lonely = engine::GameObject::Create("Statue")->AddComponent<BodyAnimatorBase>();
    EXPECT_FALSE(lonely->IsEnabled());
    EXPECT_TRUE(log.Contains("body animator"));
    runtime.Tick(1.0 / 60); // nothing runs, nothing breaks
}

} // namespace
} // namespace framework_test
