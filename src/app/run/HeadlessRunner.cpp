/*
 * Runs a GameSession on frames of constant length, with the timeline as the one input source it
 * adds. After each frame the pointer state is passed on to the UI, so scripted presses reach the
 * widgets.
 */
#include "app/run/HeadlessRunner.h"

#include "app/run/GameSession.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiScreen.h"

namespace app {

namespace {
class FixedFrames final : public FrameSource {
public:
    void Attach(GameSystems& systems, engine::InputSource& timeline, bool) override {
        systems.input.AddSource(&timeline);
        // FrameDone passes the same size with the pointer, so layout and presses share one
        // coordinate space.
        engine::ui::SetScreenSize({kHeadlessScreenWidth, kHeadlessScreenHeight});
    }
    int DefaultFrames() const override { return kDefaultHeadlessFrames; }
    bool NextFrame(double& deltaSeconds) override {
        deltaSeconds = kHeadlessFrameSeconds;
        // This source never ends the run; the session stops at its frame count, or earlier when
        // the timeline quits or gives up.
        return true;
    }
    bool FrameDone(bool) override {
        // The timeline's pointer presses the widgets under it, as a finger would.
        m_Presses.Update(engine::Input::GetPointerPosition(), engine::Input::GetPointer(),
                         {kHeadlessScreenWidth, kHeadlessScreenHeight});
        return true;
    }

private:
    engine::ui::PointerPresses m_Presses;
};
} // namespace

int RunHeadless(const RunOptions& options) {
    FixedFrames frames;
    GameSession session(options);
    return session.Run(frames);
}

} // namespace app
