#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "engine/time/Sequence.h"
#include "netservice/NetworkListener.h"

#include <map>
#include <string>

namespace game::online {

class NetworkPlayer;

// The in-room game of one level: every player makes exactly one networked
// player of its own at the spawn point; the others' copies arrive through
// the service. Enabled by the level manager in the network mode. Services
// the link while the level runs and returns to the menu when the room is
// left or the service is lost.
class NetworkGameManager final : public engine::Component, private netservice::NetworkListener {
    PARKOUR_COMPONENT(NetworkGameManager, engine::Component)

public:
    static engine::Handle<NetworkGameManager> Instance;
    // The scene view that carries "CreatePlayer".
    static constexpr int kManagerView = 1;

    std::string player = "network-player"; // the networked player's template
    engine::Handle<engine::Transform> spawnpoint;
    bool runOnce = false;

    static void Reflect(engine::reflect::TypeBuilder<NetworkGameManager>& type);

    void CreatePlayer();
    NetworkPlayer* LocalPlayer() const;
    NetworkPlayer* FindView(int viewId) const;
    size_t CopyCount() const { return m_Copies.size(); }

    // Asks the service to leave; the menu follows when it confirms.
    void LeaveRoom();
    // Master client only: every player loads the level of caption.
    bool LoadLevelForAll(const std::string& scene);

private:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnPlayerEnteredRoom(const netservice::NetPlayer& player) override;
    void OnPlayerLeftRoom(const netservice::NetPlayer& player) override;
    void OnMasterClientSwitched(const netservice::NetPlayer& newMaster) override;
    void OnLeftRoom() override;
    void OnDisconnected(netservice::DisconnectCause cause) override;

    engine::Sequence SpawnSequence();
    NetworkPlayer* MakeCopy(const std::string& templateName, int viewId, int owner, bool mine,
                            const netservice::Vec3& position, const netservice::Quat& rotation);
    void ReturnToMenu();

    bool m_Listening = false;
    engine::Handle<NetworkPlayer> m_Local;
    std::map<int, engine::Handle<NetworkPlayer>> m_Copies; // by view id
};

} // namespace game::online
