/*
 * Plays a scripted timeline through the engine, samples every frame with the recorder, then parses
 * the recorder's JSON and compares the two timelines. They are compared by their state on each
 * frame and not entry by entry, since the same play can be written down in different ways.
 */
#include "app/run/InputRecorder.h"

#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace {

// A scripted play recorded frame by frame reads back as the same play: the
// recorder's timeline gives the state the original gave on every frame.
TEST(InputRecorder, ARecordedPlayReplaysFrameForFrame) {
    // Covers a button held over many frames, a tap of one frame, fractional and negative axes, and
    // a pointer press with its release. Five entries describe it, and the recording may use up to
    // 8, far fewer than the 30 frames sampled.
    const std::string played = R"([
        {"frame": 3, "axes": {"Vertical": 1}, "buttons": {"Run": true}},
        {"frame": 10, "buttons": {"Jump": true}, "axes": {"Mouse X": 3.5}},
        {"frame": 11, "buttons": {"Jump": false}, "axes": {"Mouse X": 0}},
        {"frame": 20, "axes": {"Vertical": -0.5, "Horizontal": 0.25}, "pointer": [40, 60, true]},
        {"frame": 24, "buttons": {"Run": false}, "pointer": [40, 60, false]}])";
    engine::InputTimeline original;
    std::string error;
    ASSERT_TRUE(engine::InputTimeline::Parse(played, "played", original, error)) << error;

    engine::Runtime runtime;
    engine::InputSystem input;
    engine::ScriptedInputDevice device(original);
    input.AddSource(&device);
    // The recorder is told which buttons and axes to watch, and these lists name each one that the
    // script uses.
    app::InputRecorder recorder({"Jump", "Run"}, {"Horizontal", "Mouse X", "Vertical"});
    for (int i = 0; i < 30; ++i) {
        runtime.Tick(1.0 / 60.0);
        // Sampled after the tick, so the state and the frame number both belong to the frame that
        // has just run.
        recorder.Sample(engine::Time::GetFrameCount());
    }

    engine::InputTimeline recorded;
    ASSERT_TRUE(engine::InputTimeline::Parse(recorder.ToJson(), "recorded", recorded, error))
        << error;
    for (int frame = 1; frame <= 30; ++frame) {
        SCOPED_TRACE(frame);
        const engine::InputState want = original.StateAt(frame);
        const engine::InputState got = recorded.StateAt(frame);
        for (const char* button : {"Jump", "Run"}) {
            const auto w = want.buttons.find(button);
            const auto g = got.buttons.find(button);
            // A name absent from the state counts as a released button, and below as an axis at 0,
            // so a timeline need not mention a control before its first use.
            EXPECT_EQ(w != want.buttons.end() && w->second, g != got.buttons.end() && g->second)
                << button;
        }
        for (const char* axis : {"Horizontal", "Mouse X", "Vertical"}) {
            const auto w = want.axes.find(axis);
            const auto g = got.axes.find(axis);
            EXPECT_FLOAT_EQ(w != want.axes.end() ? w->second : 0.0f,
                            g != got.axes.end() ? g->second : 0.0f)
                << axis;
        }
        EXPECT_EQ(want.pointer.down, got.pointer.down);
    }
    // Only frames where something changed are written.
    EXPECT_LE(recorded.Entries().size(), 8u);
}

} // namespace
