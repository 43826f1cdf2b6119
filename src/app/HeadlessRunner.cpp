/*
 * Plays one scene for a fixed count of equal time steps, with input coming from a recorded
 * timeline, and can write the resulting state to a file. Log file, key-value store and random seed
 * are set up first; the runtime, physics, input and scheduler then live in an inner block, so they
 * are gone before the scene manager is reset and the store detached. The result is 0, or 2 when
 * setup, loading or the dump fails.
 */
#include "app/HeadlessRunner.h"

#include "app/StateDump.h"
#include "app/TypeRegistration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Scheduler.h"

#include <cmath>
#include <fstream>

namespace app {

using engine::Debug::Log;
using engine::Debug::LogFormat;

int RunHeadless(const RunOptions& options) {
    // Lives for the whole run because the state dump reads its lines at the end.
    engine::LogCapture capture;
    const std::string dataDir =
        options.dataDir.empty() ? engine::DefaultDataDirectory() : options.dataDir;
    if (!engine::EnsureDirectory(dataDir)) {
        LogFormat("cannot use the data directory {}", dataDir);
        return 2;
    }
    engine::Debug::OpenLogFile(dataDir + "/parkour.log");
    auto store = engine::KeyValueStore::OpenFile(dataDir + "/" + engine::kKeyValueStoreFileName);
    // PlayerPrefs gets a raw pointer to a store this function owns, so each return below first
    // calls Use(nullptr).
    engine::PlayerPrefs::Use(store.get());
    engine::Random::InitState(options.seed);

    engine::InputTimeline timeline;
    if (!options.inputPath.empty()) {
        std::string text;
        std::string error;
        if (!engine::ReadTextFile(options.inputPath, text)) {
            LogFormat("{}: cannot read the input timeline", options.inputPath);
            engine::PlayerPrefs::Use(nullptr);
            return 2;
        }
        if (!engine::InputTimeline::Parse(text, options.inputPath, timeline, error)) {
            Log(error);
            engine::PlayerPrefs::Use(nullptr);
            return 2;
        }
    }

    int exitCode = 0;
    {
        engine::Runtime runtime;
        engine::PhysicsWorld physics;
        engine::InputSystem input;
        framework::Scheduler scheduler;
        // The timeline plays as a device, so it reaches the game like real input.
        engine::ScriptedInputDevice scripted(timeline);
        input.AddSource(&scripted);
        RegisterAllTypes();
        engine::SceneManager::LoadBuildList();
        if (!engine::SceneManager::LoadSceneNow(options.scene)) {
            exitCode = 2;
        } else {
            // A positive frame count wins over seconds; with neither, the default stays.
            int frames = kDefaultHeadlessFrames;
            if (options.frames > 0) {
                frames = options.frames;
            } else if (options.seconds > 0.0) {
                // Part frames round up: with a step of 0.02, 0.05 seconds gives 3 frames.
                // Subtracting 1e-9 keeps a quotient such as 3.0000000001 at 3 instead of 4.
                frames =
                    static_cast<int>(std::ceil(options.seconds / kHeadlessFrameSeconds - 1e-9));
            }
            for (int i = 0; i < frames; ++i) {
                runtime.Tick(kHeadlessFrameSeconds);
            }
            // Quitting comes before the dump, so the dump includes what quitting changes or logs.
            runtime.Quit();
            if (!options.dumpPath.empty()) {
                std::ofstream out(options.dumpPath, std::ios::binary | std::ios::trunc);
                out << BuildStateDump(capture.Lines()).dump(2) << "\n";
                if (!out) {
                    LogFormat("{}: cannot write the state dump", options.dumpPath);
                    exitCode = 2;
                }
            }
        }
    }
    engine::SceneManager::Reset();
    engine::PlayerPrefs::Use(nullptr);
    engine::Debug::CloseLogFile();
    return exitCode;
}

} // namespace app
