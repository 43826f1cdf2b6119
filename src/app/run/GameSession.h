#pragma once

#include "app/run/HeadlessRunner.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/Scheduler.h"

#include <memory>
#include <string>

namespace app {

// What every run of the game sets up around its frame loop, headless or in
// a window: the data directory with the log file and the stored keys, the
// seeded generator; and on the way out, the platform services and the
// store are let go so a second run in the same process starts clean.
class GameSession {
public:
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False, with a log line, when the data directory cannot be made.
    bool Open(const RunOptions& options);

private:
    std::unique_ptr<engine::KeyValueStore> m_Store;
};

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

// Reads the --input timeline (none when path is empty); false, logged,
// when it cannot be read or parsed.
bool LoadInputTimeline(const std::string& path, engine::InputTimeline& out);

// Writes the --dump-state file; false (logged) when it cannot be written.
bool WriteStateDump(const std::string& path, const std::vector<std::string>& logLines);

} // namespace app
