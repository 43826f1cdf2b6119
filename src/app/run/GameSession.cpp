#include "app/run/GameSession.h"

#include "app/run/StateDump.h"
#include "app/run/TypeRegistration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PlayerPrefs.h"
#include "netservice/RoomServiceResolver.h"
#include "platform/PlatformTypes.h"
#include "server/RoomServiceEndpoint.h"

#include <fstream>

namespace app {

bool GameSession::Open(const RunOptions& options) {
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
    if (!engine::InputTimeline::Parse(text, path, out, error)) {
        engine::Debug::Log(error);
        return false;
    }
    return true;
}

bool WriteStateDump(const std::string& path, const std::vector<std::string>& logLines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << BuildStateDump(logLines).dump(2) << "\n";
    if (!out) {
        engine::Debug::LogFormat("{}: cannot write the state dump", path);
        return false;
    }
    return true;
}

} // namespace app
