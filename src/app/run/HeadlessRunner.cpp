#include "app/run/HeadlessRunner.h"

#include "app/run/GameSession.h"

namespace app {

namespace {
class FixedFrames final : public FrameSource {
public:
    void Attach(GameSystems& systems, engine::InputSource& timeline, bool) override {
        systems.input.AddSource(&timeline);
    }
    int DefaultFrames() const override { return kDefaultHeadlessFrames; }
    bool NextFrame(double& deltaSeconds) override {
        deltaSeconds = kHeadlessFrameSeconds;
        return true;
    }
    bool FrameDone(bool) override { return true; }
};
} // namespace

int RunHeadless(const RunOptions& options) {
    FixedFrames frames;
    GameSession session(options);
    return session.Run(frames);
}

} // namespace app
