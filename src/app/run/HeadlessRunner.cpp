#include "app/run/HeadlessRunner.h"

#include "app/run/GameSession.h"
#include "engine/core/Log.h"

#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/scene/SceneManager.h"

#include <cmath>

namespace app {

int RunHeadless(const RunOptions& options) {
    engine::LogCapture capture;
    GameSession session;
    if (!session.Open(options)) {
        return 2;
    }
    engine::InputTimeline timeline;
    if (!LoadInputTimeline(options.inputPath, timeline)) {
        return 2;
    }

    // The timeline plays as a device, so it reaches the game like real input.
    engine::ScriptedInputDevice scripted(timeline);
    GameSystems systems;
    systems.input.AddSource(&scripted);
    if (!engine::SceneManager::LoadSceneNow(options.scene)) {
        return 2;
    }
    int frames = kDefaultHeadlessFrames;
    if (options.frames > 0) {
        frames = options.frames;
    } else if (options.seconds > 0.0) {
        frames = static_cast<int>(std::ceil(options.seconds / kHeadlessFrameSeconds - 1e-9));
    }
    for (int i = 0; i < frames; ++i) {
        systems.runtime.Tick(kHeadlessFrameSeconds);
    }
    systems.runtime.Quit();
    if (!options.dumpPath.empty() && !WriteStateDump(options.dumpPath, capture.Lines())) {
        return 2;
    }
    return 0;
}

} // namespace app
