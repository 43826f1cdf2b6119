#include "app/run/GameSession.h"

#include "app/run/KeyBindingsFile.h"
#include "app/run/StateDump.h"
#include "app/run/TimelineNames.h"
#include "app/run/TimelineSteps.h"
#include "app/run/TypeRegistration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedInputDevice.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/level/StoreNotice.h"
#include "netservice/RoomServiceResolver.h"
#include "platform/PlatformTypes.h"
#include "server/RoomServiceEndpoint.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace app {

namespace {
// Reads the --input timeline (none when path is empty) and checks its names
// against the key bindings; false, logged, when it cannot be read, parsed or
// names a button or axis no control feeds.
bool LoadInputTimeline(const std::string& path, engine::InputTimeline& out) {
    if (path.empty()) {
        return true;
    }
    std::string text;
    if (!engine::ReadTextFile(path, text)) {
        engine::Debug::LogFormat("{}: cannot read the input timeline", path);
        return false;
    }
    std::string error;
    const KeyBindings bindings = LoadKeyBindings([](BindingDevice, std::string_view) {
        return true; // only the names bound to matter here
    });
    if (!engine::InputTimeline::Parse(text, path, out, error) ||
        !CheckTimelineNames(out, path, bindings, error) || !CheckTimelineSteps(out, path, error)) {
        engine::Debug::Log(error);
        return false;
    }
    return true;
}

// Writes the --dump-state file; false (logged) when it cannot be written.
bool WriteStateDump(const std::string& path, const std::vector<std::string>& logLines,
                    const nlohmann::json& marks) {
    nlohmann::json dump = BuildStateDump(logLines);
    dump["marks"] = marks;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << dump.dump(2) << "\n";
    if (!out) {
        engine::Debug::LogFormat("{}: cannot write the state dump", path);
        return false;
    }
    return true;
}
} // namespace

bool GameSession::Open() {
    const RunOptions& options = m_Options;
    const std::string dataDir =
        options.dataDir.empty() ? engine::DefaultDataDirectory() : options.dataDir;
    if (!engine::EnsureDirectory(dataDir)) {
        engine::Debug::LogFormat("cannot use the data directory {}", dataDir);
        return false;
    }
    engine::Debug::OpenLogFile(dataDir + "/parkour.log");
    m_Store = engine::KeyValueStore::OpenFile(dataDir + "/" + engine::kKeyValueStoreFileName);
    engine::PlayerPrefs::Use(m_Store.get());
    engine::Random::InitState(options.seed);
    // The game finds the room service through this slot, never the server itself.
    netservice::SetRoomServiceResolver([] { return server::RoomServiceEndpoint::Resolve(); });
    return options.server.empty() || server::RoomServiceEndpoint::Configure(options.server);
}

int GameSession::Run(FrameSource& source) {
    std::optional<engine::LogCapture> capture;
    // The timeline's "log" waits read the run's lines too.
    if (!m_Options.dumpPath.empty() || !m_Options.inputPath.empty()) {
        capture.emplace();
    }
    if (!Open()) {
        return 2;
    }
    engine::InputTimeline timeline;
    if (!LoadInputTimeline(m_Options.inputPath, timeline)) {
        return 2;
    }
    // The timeline plays as a device, so it reaches the game like real input.
    engine::ScriptedInputDevice scripted(timeline);
    TimelineSteps steps(timeline, scripted, capture ? &*capture : nullptr);
    source.OnSessionOpen();
    int exitCode = 0;
    {
        GameSystems systems;
        source.Attach(systems, scripted, !m_Options.inputPath.empty());
        exitCode = PlayScene(systems, source, steps, capture ? &*capture : nullptr);
        source.Detach(systems);
    }
    source.OnSystemsGone();
    return exitCode;
}

int GameSession::PlayScene(GameSystems& systems, FrameSource& source, TimelineSteps& steps,
                           const engine::LogCapture* capture) {
    if (!engine::SceneManager::LoadSceneNow(m_Options.scene)) {
        return 2;
    }
    // A store that had to be salvaged at start-up says so once, on screen.
    game::StoreNotice::ShowIfAny();
    source.OnSceneLoaded();
    int exitCode = 0;
    const int frames = m_Options.frames > 0 ? m_Options.frames : source.DefaultFrames();
    double delta = 0.0;
    for (int frame = 0; (frames == 0 || frame < frames) && source.NextFrame(delta); ++frame) {
        const TimelineSteps::Next next = steps.BeforeFrame();
        if (next == TimelineSteps::Next::GaveUp) {
            exitCode = 1;
            break;
        }
        if (next == TimelineSteps::Next::Hold) {
            // What it waits for comes from outside (another game, the room
            // service): leave the machine to them meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The timeline's quit makes this frame the last (a window shoots it).
        const bool quit = next == TimelineSteps::Next::Quit;
        systems.runtime.Tick(delta);
        if (!source.FrameDone(quit || frame + 1 == frames)) {
            exitCode = 2;
        }
        if (quit) {
            break;
        }
    }
    if (const std::string waiting = steps.Waiting(); !waiting.empty() && exitCode == 0) {
        engine::Debug::LogFormat("input timeline: the run ended while {}", waiting);
        exitCode = 1;
    }
    systems.runtime.Quit();
    if (!m_Options.dumpPath.empty() &&
        !WriteStateDump(m_Options.dumpPath, capture->Lines(), steps.Marks())) {
        exitCode = 2;
    }
    return exitCode;
}

GameSession::~GameSession() {
    netservice::SetRoomServiceResolver(nullptr);
    server::RoomServiceEndpoint::Reset();
    platform::ShutdownPlatformServices();
    engine::SceneManager::Reset();
    engine::PlayerPrefs::Use(nullptr);
    engine::Debug::CloseLogFile();
}

GameSystems::GameSystems() {
    RegisterAllTypes();
    engine::SceneManager::LoadBuildList();
}

} // namespace app
