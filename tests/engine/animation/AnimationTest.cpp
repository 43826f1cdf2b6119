/*
 * Plays clips and runs controller state machines in a ticking runtime, then reads the outcome from
 * transforms, state names and the log. The fixture registers two clips in code, "slide" and
 * "hold", and every test moves time on in ticks of 0.1 s. Controllers go as JSON into a temporary
 * content folder, and must be there before MakeAnimator wakes the object that names them. The
 * expected numbers follow from the two clips' keys, so changing a key changes several tests.
 */
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Animator;
using engine::Vector3;

// A content folder of its own, so controllers and clips can be written freely.
class ContentFolder {
public:
    // The old root is saved before the body replaces it. mkdtemp writes the final name over the
    // X's in place, hence the writable buffer.
    ContentFolder() : m_OldRoot(engine::ContentPaths::Root()) {
        std::string pattern = (fs::temp_directory_path() / "parkour-anim-XXXXXX").string();
        m_Root = mkdtemp(pattern.data());
        fs::create_directories(m_Root / "animators");
        fs::create_directories(m_Root / "animations");
        engine::ContentPaths::SetRoot(m_Root.string());
    }
    // Puts the old root back before deleting the folder, so the content root does not name a
    // folder that is gone. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    ~ContentFolder() {
        engine::ContentPaths::SetRoot(m_OldRoot);
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }
    // A stream creates no folders, so relative must start with animators/ or animations/, the two
    // made above. The file is closed by the time this returns.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(m_Root / relative) << text;
    }

private:
    std::string m_OldRoot;
    fs::path m_Root;
};

// times and values run in parallel: the same index in both is one key.
AnimationCurve Curve(const std::string& path, AnimationCurve::Property property,
                     std::initializer_list<std::pair<float, Vector3>> keys) {
    AnimationCurve curve;
    curve.path = path;
    curve.property = property;
    for (const auto& [t, v] : keys) {
        curve.times.push_back(t);
        curve.values.push_back(v);
    }
    return curve;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterAnimationTypes();
        // slide moves the object 10 units along x and turns its child "Arm" by 90 degrees over one
        // second, so at time t it stands at x = 10t. An empty path means the object itself.
        AnimationClip slide{"slide", 1.0f, false, {}};
        slide.curves.push_back(
            Curve("", AnimationCurve::Property::Position, {{0, {0, 0, 0}}, {1, {10, 0, 0}}}));
        slide.curves.push_back(
            Curve("Arm", AnimationCurve::Property::Rotation, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}));
        AnimationClip::Register(slide);
        // A single key makes hold a constant pose at y = 5, and as it loops it is still playing
        // when a test fades away from it.
        AnimationClip hold{"hold", 0.5f, true, {}};
        hold.curves.push_back(Curve("", AnimationCurve::Property::Position, {{0, {0, 5, 0}}}));
        AnimationClip::Register(hold);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.Tick(0.1);
        }
    }
    engine::Runtime runtime;
    ContentFolder content;
};

// An inactive object wakes only once its fields are set, as a loaded one does.
Animator* MakeAnimator(const char* controller) {
    engine::GameObject* object = engine::GameObject::Create("Body");
    object->SetActive(false);
    engine::GameObject::Create("Arm", object->GetTransform());
    object->AddComponent<Animation>();
    auto* animator = object->AddComponent<Animator>();
    animator->controller = controller;
    // The controller is loaded on waking: tests read the state name right after this call, with no
    // tick between.
    object->SetActive(true);
    return animator;
}

TEST_F(AnimationTest, CurvesInterpolateAndHoldTheirEnds) {
    // Time 1.0 lies halfway between the keys at 0.5 and 1.5, so x is 1 + 0.5 * (3 - 1) = 2. Times
    // outside the keys take the nearest end's value.
    const AnimationCurve c =
        Curve("", AnimationCurve::Property::Position, {{0.5f, {1, 0, 0}}, {1.5f, {3, 0, 0}}});
    struct Case {
        float time;
        float x;
    } cases[] = {{0.0f, 1}, {0.5f, 1}, {1.0f, 2}, {1.5f, 3}, {9.0f, 3}};
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(c.Sample(k.time).x, k.x) << k.time;
    }
    // A curve without keys gives a default vector instead of reading past its empty arrays.
    EXPECT_EQ(AnimationCurve{}.Sample(1.0f), Vector3{});
}

TEST_F(AnimationTest, PlayMovesTheObjectAndItsChildThenEnds) {
    auto* object = engine::GameObject::Create("Body");
    auto* arm = engine::GameObject::Create("Arm", object->GetTransform());
    auto* animation = object->AddComponent<Animation>();
    ASSERT_TRUE(animation->Play("slide"));
    EXPECT_TRUE(animation->IsPlaying("slide"));
    Frames(5); // 0.5 s
    EXPECT_NEAR(object->GetTransform()->GetLocalPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(arm->GetTransform()->GetLocalEulerAngles().y, 45.0f, 1e-2f);
    // Eleven ticks make 1.1 s, clearly past the clip's one second, so rounding in the summed steps
    // cannot decide the result. The last key's pose must stay once the clip has ended.
    Frames(6);
    EXPECT_NEAR(object->GetTransform()->GetLocalPosition().x, 10.0f, 1e-3f);
    EXPECT_FALSE(animation->IsPlaying()); // not looped: done
    EXPECT_TRUE(animation->CurrentClipName().empty());

    // Captured from here on, so the lines can only come from the unknown clip.
    engine::LogCapture log;
    EXPECT_FALSE(animation->Play("no_such_clip"));
    EXPECT_FALSE(log.Lines().empty());
}

TEST_F(AnimationTest, CrossFadeBlendsFromTheOldClipOverTheFadeTime) {
    auto* object = engine::GameObject::Create("Body");
    engine::GameObject::Create("Arm", object->GetTransform());
    auto* animation = object->AddComponent<Animation>();
    animation->Play("hold");
    Frames(1);
    ASSERT_NEAR(object->GetTransform()->GetLocalPosition().y, 5.0f, 1e-4f);
    ASSERT_TRUE(animation->CrossFade("slide", 0.4f));
    // The new clip counts as the playing one from the start of the fade, not from its end.
    EXPECT_TRUE(animation->IsPlaying("slide"));
    float seen[5] = {};
    for (float& y : seen) {
        Frames(1);
        y = object->GetTransform()->GetLocalPosition().y;
    }
    // The old pose fades out linearly: 3/4, 1/2, 1/4 of it, then none.
    EXPECT_NEAR(seen[0], 3.75f, 1e-3f);
    // Each tick is a quarter of the 0.4 s fade. slide holds y at 0, so y is just the old clip's
    // share of 5: 0.75 * 5 = 3.75 after one tick, then 2.5.
    EXPECT_NEAR(seen[1], 2.5f, 1e-3f);
    EXPECT_NEAR(seen[2], 1.25f, 1e-3f);
    EXPECT_NEAR(seen[3], 0.0f, 1e-3f);
    EXPECT_NEAR(seen[4], 0.0f, 1e-3f);
    // Five ticks after the call slide stands at its 0.5 s pose, so its clock ran during the fade
    // and did not wait for it.
    EXPECT_NEAR(object->GetTransform()->GetLocalPosition().x, 5.0f, 1e-3f);

    // A cross-fade with nothing playing starts at once.
    animation->Stop();
    animation->CrossFade("hold", 0.4f);
    Frames(1);
    // A fade here would show about a quarter of the pose after one tick, 1.25; the full 5 shows
    // there was none.
    EXPECT_NEAR(object->GetTransform()->GetLocalPosition().y, 5.0f, 1e-4f);
}

// All conditions of a transition must hold together. Jump and Fall have no clip, and Fall names no
// transition of its own, so it is left through the one from "Any".
constexpr const char* kController = R"({
  "default": "Idle",
  "states": [{"name": "Idle", "clip": "hold"}, {"name": "Run", "clip": "slide"},
             {"name": "Jump"}, {"name": "Fall"}],
  "transitions": [
    {"from": "Idle", "to": "Run", "duration": 0.2,
     "conditions": [{"parameter": "IsRunning", "mode": "if"}, {"parameter": "Speed", "mode": "greater", "threshold": 2}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "IsRunning", "mode": "ifNot"}]},
    {"from": "Any", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "trigger"}]},
    {"from": "Jump", "to": "Fall", "conditions": [{"parameter": "Height", "mode": "less", "threshold": 0}]}
  ]})";

TEST_F(AnimationTest, StateMachineFollowsItsParameters) {
    content.Write("animators/body.json", kController);
    Animator* sm = MakeAnimator("body");
    EXPECT_EQ(sm->CurrentStateName(), "Idle");
    EXPECT_TRUE(sm->GetComponent<Animation>()->IsPlaying("hold")); // the default's clip
    // The steps build on each other: each starts in the state the one before it left, so their
    // order matters. In the last one Height is already below 0, yet the state after the frame is
    // Jump and not Fall: a frame takes one transition at most.
    struct Step {
        const char* name;
        bool running;
        float speed;
        bool jump;
        float height;
        const char* state;
    } steps[] = {
        {"rest", false, 0, false, 0, "Idle"},
        {"run needs both conditions", true, 1, false, 0, "Idle"},
        {"both hold", true, 3, false, 0, "Run"},
        {"stop running", false, 3, false, 0, "Idle"},
        {"trigger from any state", false, 0, true, 1, "Jump"},
        {"trigger was consumed", false, 0, false, 1, "Jump"},
        {"falling", false, 0, false, -1, "Fall"},
        {"trigger again", false, 0, true, -1, "Jump"},
    };
    for (const Step& s : steps) {
        sm->SetBool("IsRunning", s.running);
        sm->SetFloat("Speed", s.speed);
        // The trigger is never reset here, so the step after it shows that taking the transition
        // used it up.
        if (s.jump) {
            sm->SetTrigger("Jump");
        }
        sm->SetFloat("Height", s.height);
        Frames(1);
        EXPECT_EQ(sm->CurrentStateName(), s.state) << s.name;
    }
    EXPECT_FALSE(sm->GetBool("Jump"));
    // Play switches the state at once, without a tick and without a transition from Fall to Idle.
    EXPECT_TRUE(sm->Play("Idle"));
    EXPECT_EQ(sm->CurrentStateName(), "Idle");
    EXPECT_FALSE(sm->Play("Nowhere"));
    // Run cross-fades its clip in.
    sm->SetBool("IsRunning", true);
    sm->SetFloat("Speed", 5);
    Frames(1);
    // One tick is half of the 0.2 s transition, and the incoming clip already counts as playing.
    EXPECT_TRUE(sm->GetComponent<Animation>()->IsPlaying("slide"));
}

// Parameters live in the animator and not in the controller, so code that sets them works on a
// body without one. An unset parameter reads as zero.
TEST_F(AnimationTest, ParametersWorkWithoutAController) {
    Animator* animator = MakeAnimator("");
    EXPECT_FALSE(animator->HasParameter("Speed"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    animator->SetFloat("Speed", 2.5f);
    animator->SetBool("IsGrounded", true);
    animator->SetTrigger("Land");
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(animator->GetBool("IsGrounded"));
    // A trigger reads as a bool until it is reset or a transition uses it.
    EXPECT_TRUE(animator->GetBool("Land"));
    animator->ResetTrigger("Land");
    EXPECT_FALSE(animator->GetBool("Land"));
    Frames(2); // no states: nothing to do, nothing breaks
    EXPECT_TRUE(animator->CurrentStateName().empty());
}

// Damage costs as little as possible: unreadable JSON leaves no state, while a bad entry is
// dropped and the rest loads. Without a usable default the first state that loaded is entered,
// which is Run when Idle's clip is bad. A condition without a mode holds when its parameter is
// true, as "Go" shows.
TEST_F(AnimationTest, BrokenContentIsReportedAndNeverThrows) {
    struct Case {
        const char* name;
        const char* controller;
        const char* state;  // after loading
        // The test looks only at whether this is zero: above zero, it sets "Go" and expects Run
        // after one frame.
        size_t transitions; // that still work: Idle -> Run on "Go"
    } cases[] = {
        {"not json", "{ states", "", 0},
        {"no states", R"({"default": "Idle"})", "", 0},
        {"default not a string", R"({"default": 3, "states": [{"name": "Idle"}]})", "Idle", 0},
        {"clip not a string: the state is left out",
         R"({"states": [{"name": "Idle", "clip": 5}, {"name": "Run"}]})", "Run", 0},
        {"from not a string",
         R"({"states": [{"name": "Idle"}, {"name": "Run"}], "transitions": [{"from": 1, "to": "Run"},
            {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go"}]}]})",
         "Idle", 1},
        {"bad condition entries",
         R"({"states": [{"name": "Idle"}, {"name": "Run"}], "transitions": [
            {"to": "Run", "duration": "slow", "conditions": [7]},
            {"to": "Run", "conditions": [{"parameter": 4}]},
            {"to": "Run", "conditions": [{"parameter": "Go", "threshold": "x"}]},
            {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go"}]}]})",
         "Idle", 1},
        {"unknown state", R"({"states": [{"name": "Idle"}], "transitions": [{"to": "Nowhere"}]})",
         "Idle", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own for each case, so no case can be served a controller loaded for an
        // earlier one.
        const std::string name = "broken" + std::to_string(n++);
        content.Write("animators/" + name + ".json", c.controller);
        // The capture must open before MakeAnimator, since the complaints come while the
        // controller loads.
        engine::LogCapture log;
        Animator* animator = MakeAnimator(name.c_str());
        EXPECT_EQ(animator->CurrentStateName(), c.state) << c.name;
        if (c.transitions > 0) {
            animator->SetBool("Go", true);
            Frames(1);
            EXPECT_EQ(animator->CurrentStateName(), "Run") << c.name;
        }
        EXPECT_FALSE(log.Lines().empty()) << c.name;
    }
    content.Write("animations/badclip.json", R"({"length": 1, "loop": "yes", "curves": [
        {"path": 3, "keys": [[0, 1, 2, 3]]}]})");
    engine::LogCapture log;
    // The file is found by its bare name on the first lookup. A clip with bad fields gives null
    // and a log line, not a half-filled clip.
    EXPECT_EQ(AnimationClip::Find("badclip"), nullptr);
    EXPECT_FALSE(log.Lines().empty());
}

} // namespace
