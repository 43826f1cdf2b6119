/*
 * Holds the one network client that menu and room levels share, so a connection survives scene
 * changes. Client creates it on demand, Existing just looks, and Install and Shutdown replace or
 * drop it. Service pumps it once per frame and, after a room level load, first lets the held
 * messages flow again. The notice string carries a message from a finished room to the menu.
 */
#include "game/multiplayer/NetworkSession.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/level/LevelScenes.h"
#include "netservice/EnetClientTransport.h"
#include "netservice/RoomServiceResolver.h"

#include <utility>
#include <variant>

namespace game::online::NetworkSession {
namespace {

struct State {
    std::unique_ptr<netservice::NetworkClient> client;
    // The last frame in which the client was serviced; -1 stands for none yet.
    int servicedFrame = -1;
    bool loadPending = false;
    std::string notice;
    std::function<double()> clock;
};

State& S() {
    static State state;
    return state;
}

// A room's level: the build list only, never a path. The room traffic is
// held until the next frame, when the new scene is in place.
void LoadRoomScene(const netservice::SceneRef& scene) {
    bool requested = false;
    if (const auto* name = std::get_if<std::string>(&scene)) {
        if (engine::SceneManager::BuildIndexOf(*name) >= 0 && !LevelMade(*name)) {
            // Another device's content: staying would leave this player in
            // the room without its level. Out of the room, and say why.
            engine::Debug::LogFormat("room level {} is not made on this device", *name);
            if (S().client && S().client->InRoom()) {
                // A notice is left when the player is pulled out of a level. It is stored before
                // leaving, so it is in place when the menu asks for it.
                if (engine::SceneManager::GetActiveScene().GetBuildIndex() != kMenuScene) {
                    S().notice = "This room's level is not on this device.";
                }
                S().client->LeaveRoom();
            }
        } else {
            requested = engine::SceneManager::LoadBuildScene(*name);
        }
    } else {
        const int index = std::get<int>(scene);
        // Valid indexes run from 0 to the count less one: with 5 scenes, 4 is accepted and 5 is
        // refused.
        requested = index >= 0 && index < engine::SceneManager::SceneCountInBuild();
        if (requested) {
            engine::SceneManager::LoadScene(index);
        } else {
            engine::Debug::LogFormat("room level {} is not in the build list", index);
        }
    }
    S().loadPending = true;
    // No new scene is coming, so the queue restarts at once rather than waiting for the next
    // Service.
    if (!requested && S().client) {
        S().client->SetMessageQueueRunning(true);
        S().loadPending = false;
    }
}

} // namespace

bool LevelMade(std::string_view scene) {
    return SceneInBuild(engine::SceneManager::BuildIndexOf(scene));
}

netservice::NetworkClient* Existing() {
    return S().client.get();
}

netservice::NetworkClient* Client() {
    if (S().client) {
        return S().client.get();
    }
    const std::optional<netservice::ServerAddress> address = netservice::ResolveRoomService();
    // Nothing is stored on failure, so a later call looks the address up again.
    if (!address) {
        return nullptr;
    }
    netservice::ClientSettings settings;
    settings.host = address->host;
    settings.port = address->port;
    Install(std::make_unique<netservice::NetworkClient>(
        std::make_unique<netservice::EnetClientTransport>(), settings));
    return S().client.get();
}

// Destroys the previous client, if there was one. Resetting servicedFrame lets the new client be
// serviced in the current frame; passing null leaves the session without a client.
void Install(std::unique_ptr<netservice::NetworkClient> client) {
    S().client = std::move(client);
    S().loadPending = false;
    S().servicedFrame = -1;
    if (S().client) {
        S().client->SetSceneLoader(LoadRoomScene);
    }
}

// The notice and the clock are kept, so a message can still reach the menu afterwards.
void Shutdown() {
    S().client.reset();
    S().loadPending = false;
    S().servicedFrame = -1;
}

void Service() {
    State& s = S();
    // Several components may call this in one frame; the calls after the first do nothing.
    if (!s.client || s.servicedFrame == engine::Time::GetFrameCount()) {
        return;
    }
    s.servicedFrame = engine::Time::GetFrameCount();
    if (s.loadPending) {
        s.loadPending = false;
        // Restarted before the client is serviced, so the held messages are handled in this same
        // pass with the new scene in place.
        s.client->SetMessageQueueRunning(true);
    }
    if (s.clock) {
        s.client->Service(s.clock());
    } else {
        s.client->Service();
    }
}

void UseClock(std::function<double()> clock) {
    S().clock = std::move(clock);
}

void SetNotice(std::string notice) {
    S().notice = std::move(notice);
}

std::string TakeNotice() {
    return std::exchange(S().notice, {});
}

} // namespace game::online::NetworkSession
