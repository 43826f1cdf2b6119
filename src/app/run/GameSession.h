#pragma once

#include "app/run/RunOptions.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/Scheduler.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

class TimelineSteps;

// The engine systems of a running game, in the order the frame loop needs
// them (destroyed in reverse), with every type registered and the build
// list read.
struct GameSystems {
    GameSystems();

    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    engine::InputSystem input;
    framework::Scheduler scheduler;
};

// What a runner brings to a session: where its frames and inputs come
// from. The session calls these in order, on the main thread.
class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The store and the log are open and the timeline read; no engine
    // system exists yet (sound and quality settings go here).
    virtual void OnSessionOpen() {}
    // Adds the runner's devices and frame systems to fresh systems, and the
    // timeline's device where the runner wants it among its inputs;
    // hasTimeline says whether --input named one.
    virtual void Attach(GameSystems& systems, engine::InputSource& timeline, bool hasTimeline) = 0;
    // The scene is loaded; the first frame comes next.
    virtual void OnSceneLoaded() {}
    // Frames to run when --frames is not given; 0: until NextFrame stops.
    virtual int DefaultFrames() const = 0;
    // Before each frame: the frame's delta seconds, or false to stop (the
    // player closed the window).
    virtual bool NextFrame(double& deltaSeconds) = 0;
    // After each frame ran; false when its output could not be written.
    virtual bool FrameDone(bool lastFrame) = 0;
    // The scene is gone and Runtime::Quit ran; systems are destroyed next.
    virtual void Detach(GameSystems& /*systems*/) {}
    // The systems are destroyed; the session's stores close next.
    virtual void OnSystemsGone() {}
};

// What every run of the game does around its frame loop, headless or in a
// window: the data directory with the log file and the stored keys, the
// seeded generator, the room service address, the input timeline, the
// engine systems, the scene, the state dump; and on the way out, the
// platform services and the store are let go so a second run in the same
// process starts clean.
class GameSession {
public:
    explicit GameSession(const RunOptions& options) : m_Options(options) {}
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Runs the game with frames and inputs from source. Returns the exit
    // code: 0 after the frames ran (or the timeline quit), 1 when a wait of
    // the timeline gave up or was still waiting at the end, 2 for a data directory that cannot be
    // made, a bad timeline, an unknown scene or a dump that cannot be
    // written; the message is on the debug log.
    int Run(FrameSource& source);

private:
    bool Open();
    // Loads the scene, runs its frames and writes the dump; the exit code.
    int PlayScene(GameSystems& systems, FrameSource& source, TimelineSteps& steps,
                  const engine::LogCapture* capture);

    RunOptions m_Options;
    std::unique_ptr<engine::KeyValueStore> m_Store;
};

} // namespace app
