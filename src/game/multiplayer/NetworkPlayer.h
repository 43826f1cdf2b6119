#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/time/Sequence.h"
#include "netservice/NetworkListener.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace game::online {

// The networked player: the owner's copy is the player; every other copy
// is a body that follows its owner's stream. The view's stream carries the
// world position, then the world rotation.
class NetworkPlayer final : public engine::Component, private netservice::ViewObserver {
    PARKOUR_COMPONENT(NetworkPlayer, engine::Component)

public:
    // Skin models; entry i is skin index i. Empty: taken from the player's
    // ChangePlayerSkin.
    std::vector<engine::Handle<engine::GameObject>> objectPlayer;
    bool spawned = false;

    static void Reflect(engine::reflect::TypeBuilder<NetworkPlayer>& type);

    // Binds the copy to its view; a copy of another player is stripped to
    // its moving body at once.
    void Bind(int viewId, int ownerActor, bool mine);
    int ViewId() const { return m_ViewId; }
    int OwnerActor() const { return m_Owner; }
    bool IsMine() const { return m_Mine; }

    // The owner's copy: shows the local "skin" and tells every player,
    // kept for those who join later.
    void ChangeSkin();
    // "SendSkin" arrived with args.
    void SendSkin(const nlohmann::json& args);
    int ShownSkin() const { return m_Skin; }
    // The skin index a peer may ask for: one with a model, else 0.
    int BoundedSkin(int index) const;

    const engine::Vector3& TargetPosition() const { return m_TargetPosition; }
    const engine::Quaternion& TargetRotation() const { return m_TargetRotation; }

    // Moves this player back to the spawn point after a second.
    void ChangePosition();

    // Copies of other players close a quarter of the gap a frame and turn
    // at most this fast toward what their owner last sent.
    static constexpr float kFollow = 0.25f;
    static constexpr float kTurnDegreesPerSecond = 500.0f;

private:
    void Update() override;
    void OnDestroy() override;
    void OnSerialize(netservice::NetStream& stream) override;

    engine::Sequence Respawn();
    void Strip();
    void ShowSkin(int index);
    void Warn(const char* what);

    int m_ViewId = 0;
    int m_Owner = 0;
    bool m_Mine = true;
    bool m_Registered = false;
    bool m_Warned = false;
    int m_Skin = -1;
    engine::Vector3 m_TargetPosition;
    engine::Quaternion m_TargetRotation = engine::Quaternion::Identity();
};

} // namespace game::online
