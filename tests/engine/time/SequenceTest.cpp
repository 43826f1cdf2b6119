/*
 * Steps a Runtime by hand in frames of 1/60 s and checks when coroutine sequences resume, how
 * pause and time scale stretch their waits, and what ends them early. StartSequence runs the body
 * at once up to its first co_await; later Tick calls drive the rest, and the tests read progress
 * from flags or from Host's frame-stamped notes. Some sequences hold references to test locals, so
 * those locals must outlive the last Tick.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/SequenceScheduler.h"
#include "engine/time/Time.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Time;

constexpr double kFrame = 1.0 / 60.0;

// Runs whatever sequence a test hands it and notes the frame of each step.
class Host final : public engine::Component {
    PARKOUR_COMPONENT(Host, engine::Component)

public:
    std::vector<std::string> notes;
    void Note(const std::string& what) {
        notes.push_back(what + "@" + std::to_string(Time::GetFrameCount()));
    }

private:
    void LateUpdate() override {
        if (noteLate) {
            Note("late");
        }
    }

public:
    bool noteLate = false;
};

class SequenceTest : public testing::Test {
protected:
    void SetUp() override { host = engine::GameObject::Create("host")->AddComponent<Host>(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(kFrame);
        }
    }
    // Frames until the flag turns true, at most limit.
    int FramesUntil(const bool& flag, int limit) {
        for (int i = 1; i <= limit; ++i) {
            runtime.Tick(kFrame);
            if (flag) {
                return i;
            }
        }
        return -1;
    }

    engine::Runtime runtime;
    Host* host = nullptr;
};

engine::Sequence WaitThenSet(float seconds, bool& done) {
    co_await engine::WaitSeconds{seconds};
    done = true;
}

// expectedFrames is 1 s divided by the scaled frame: at half speed a frame adds 1/120 s, so the
// wait takes 120 frames.
struct ScaleCase {
    const char* name;
    float timeScale;
    int expectedFrames; // frames of 1/60 s until a 1 s wait ends
};

class WaitSecondsScaleTest : public SequenceTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(WaitSecondsScaleTest, WaitsInGameTime) {
    Time::SetTimeScale(GetParam().timeScale);
    bool done = false;
    host->StartSequence(WaitThenSet(1.0f, done));
    EXPECT_EQ(FramesUntil(done, 400), GetParam().expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(Table, WaitSecondsScaleTest,
                         testing::Values(ScaleCase{"normal", 1.0f, 60},
                                         ScaleCase{"half", 0.5f, 120},
                                         ScaleCase{"double", 2.0f, 30}),
                         testing_support::CaseName<ScaleCase>);

TEST_F(SequenceTest, GlobalPauseHoldsWaitsAndResumeContinuesThem) {
    bool done = false;
    host->StartSequence(WaitThenSet(0.5f, done));
    Run(15);
    Time::SetPaused(true);
    Run(200);
    EXPECT_FALSE(done) << "a paused game holds the wait";
    EXPECT_FLOAT_EQ(Time::GetDeltaTime(), 0.0f);
    Time::SetPaused(false);
    // Half a second is 30 frames: 15 passed before the pause and 15 remain, with the 200 paused
    // frames counting for nothing.
    EXPECT_EQ(FramesUntil(done, 100), 15);
}

TEST_F(SequenceTest, TimeScaleZeroStopsPhysicsStepsButNotFrames) {
    Time::SetTimeScale(0.0f);
    const int64_t steps = engine::TimeControl::PhysicsStepCount();
    Run(30);
    EXPECT_EQ(engine::TimeControl::PhysicsStepCount(), steps);
    EXPECT_EQ(Time::GetFrameCount(), 30);
}

TEST_F(SequenceTest, FrameWaitsResumeAtTheirPhase) {
    host->noteLate = true;
    // The lambda captures nothing and takes the host as a parameter, since parameters are copied
    // into the coroutine frame while captures stay in the lambda object.
    auto body = [](Host* h) -> engine::Sequence {
        h->Note("start");
        co_await engine::NextFrame{};
        h->Note("next");
        co_await engine::EndOfFrame{};
        h->Note("end");
        co_await engine::EndOfFrame{};
        h->Note("end again");
    };
    // One frame runs first so the sequence starts at frame 1; the note LateUpdate left is cleared.
    Run(1);
    host->notes.clear();
    host->StartSequence(body(host));
    Run(3);
    // EndOfFrame resumes after LateUpdate. Awaited again at the end of frame 2, it waits for the
    // end of frame 3, not the one in progress.
    const std::vector<std::string> expected = {"start@1", "next@2",      "late@2", "end@2",
                                               "late@3",  "end again@3", "late@4"};
    EXPECT_EQ(host->notes, expected);
}

TEST_F(SequenceTest, NestedSequenceRunsToItsEndFirst) {
    auto inner = [](Host* h) -> engine::Sequence {
        h->Note("inner start");
        co_await engine::NextFrame{};
        h->Note("inner end");
    };
    auto outer = [inner](Host* h) -> engine::Sequence {
        h->Note("outer start");
        co_await inner(h);
        h->Note("outer end");
    };
    host->StartSequence(outer(host));
    Run(2);
    // The inner sequence starts in the same frame as the outer, and the outer goes on in the frame
    // the inner ends, so nesting costs no extra frame.
    const std::vector<std::string> expected = {"outer start@0", "inner start@0", "inner end@1",
                                               "outer end@1"};
    EXPECT_EQ(host->notes, expected);
}

TEST_F(SequenceTest, WaitUntilChecksFromTheNextFrame) {
    bool gate = true;
    bool done = false;
    auto body = [](bool& g, bool& d) -> engine::Sequence {
        co_await engine::NextFrame{};
        g = false;
        co_await engine::WaitUntil{[&g] { return g; }};
        d = true;
    };
    host->StartSequence(body(gate, done));
    Run(5);
    EXPECT_FALSE(done);
    gate = true;
    Run(1);
    EXPECT_TRUE(done);
}

struct StopCase {
    const char* name;
    void (*stop)(Host& host, engine::SequenceHandle handle);
};

const StopCase kStops[] = {
    {"by handle", [](Host& h, engine::SequenceHandle s) { h.StopSequence(s); }},
    {"all of the component", [](Host& h, engine::SequenceHandle) { h.StopAllSequences(); }},
    {"component disabled", [](Host& h, engine::SequenceHandle) { h.SetEnabled(false); }},
    {"object deactivated",
     [](Host& h, engine::SequenceHandle) { h.GetGameObject()->SetActive(false); }},
    {"object destroyed",
     [](Host& h, engine::SequenceHandle) { engine::Object::Destroy(h.GetGameObject()); }},
};

class StopTest : public SequenceTest, public testing::WithParamInterface<StopCase> {};

// The wait would end after 6 frames. Stopping at 2 and running 30 more shows that it was dropped,
// not merely delayed.
TEST_P(StopTest, StoppedSequencesNeverResume) {
    bool done = false;
    const engine::SequenceHandle handle = host->StartSequence(WaitThenSet(0.1f, done));
    EXPECT_TRUE(engine::SequenceScheduler::Instance().IsRunning(handle));
    Run(2);
    GetParam().stop(*host, handle);
    Run(30);
    EXPECT_FALSE(done);
    EXPECT_FALSE(engine::SequenceScheduler::Instance().IsRunning(handle));
    EXPECT_EQ(engine::SequenceScheduler::Instance().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, StopTest, testing::ValuesIn(kStops),
                         testing_support::CaseName<StopCase>);

TEST_F(SequenceTest, SequenceMayStopItselfAndItsOwner) {
    bool after = false;
    auto body = [](Host* h, bool& a) -> engine::Sequence {
        co_await engine::NextFrame{};
        engine::Object::Destroy(h->GetGameObject());
        // Stopping from inside the running body must let it go on to the next co_await, where it
        // is never resumed. h is used after Destroy, so Destroy must leave the component usable
        // for now.
        h->StopAllSequences();
        co_await engine::NextFrame{};
        a = true;
    };
    host->StartSequence(body(host, after));
    Run(5);
    EXPECT_FALSE(after);
    EXPECT_EQ(engine::SequenceScheduler::Instance().RunningCount(), 0u);
}

TEST(ClockTest, FixedStepsPerSecondAndClampedFrames) {
    engine::Runtime runtime;
    for (int i = 0; i < 60; ++i) {
        runtime.Tick(kFrame);
    }
    // 60 frames make one second, hence 50 steps of 0.02 s.
    EXPECT_EQ(engine::TimeControl::PhysicsStepCount(), 50);
    EXPECT_NEAR(Time::GetTime(), 1.0f, 1e-6f);
    runtime.Tick(5.0); // a long stall counts as at most a third of a second
    EXPECT_FLOAT_EQ(Time::GetDeltaTime(), Time::kMaxDeltaTime);
    // A third of a second holds 16 whole steps of 0.02 s (0.32 s), and the rest is too short for
    // another.
    EXPECT_EQ(engine::TimeControl::PhysicsStepCount(), 50 + 16);
}

} // namespace
