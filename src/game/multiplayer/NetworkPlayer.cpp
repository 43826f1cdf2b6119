/*
 * Gives one player's body its network behaviour, split by m_Mine. The owner's copy writes its
 * position and rotation to the view's stream and announces its skin. Other copies have their
 * control components switched off by Strip, take targets from the stream in OnSerialize and move
 * toward them in Update. Bind must come first, since it sets the view id, the ownership and the
 * starting targets that the rest relies on.
 */
#include "game/multiplayer/NetworkPlayer.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Sequence.h"
#include "engine/time/Time.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"
#include "game/player/ChangePlayerSkin.h"

#include <array>
#include <cmath>
#include <string_view>

namespace game::online {
namespace {

// What a copy of another player must not run: its owner plays it. Named
// so the strip follows whichever variant of the player the template holds.
constexpr std::array<std::string_view, 14> kOwnerOnly = {
    "PlayerInput",
    "CharacterCapsule",
    "CharacterMotor",
    "WeaponHandler",
    "DamageHandler",
    "PlayerDamageReceiver",
    "Respawner",
    "FootstepSystem",
    "CameraShake",
    "ac_FPParkourMobile",
    "ac_FPParkourController",
    "InteractManager",
    "ChangePlayerSkin",
    "Crosshair",
};

bool Finite(const netservice::Vec3& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Works on the squared length. An all-zero rotation gives 0 and is refused because it has no
// direction. Finite parts can still overflow: 1e20 squared does not fit a float, so the sum is
// checked as well.
bool FiniteRotation(const netservice::Quat& q) {
    if (!(std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]) &&
          std::isfinite(q[3]))) {
        return false;
    }
    const float length = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    return length > 1e-6f && std::isfinite(length);
}

} // namespace

void NetworkPlayer::Reflect(engine::reflect::TypeBuilder<NetworkPlayer>& type) {
    type.Field("objectPlayer", &NetworkPlayer::objectPlayer);
}

void NetworkPlayer::Bind(int viewId, int ownerActor, bool mine) {
    m_ViewId = viewId;
    m_Owner = ownerActor;
    m_Mine = mine;
    // The targets start at the present pose, so a copy stands still until its owner's first update
    // instead of drifting toward the default target.
    m_TargetPosition = GetTransform()->GetPosition();
    m_TargetRotation = GetTransform()->GetRotation();
    if (objectPlayer.empty()) {
        if (const auto* skins = GetComponent<ChangePlayerSkin>()) {
            objectPlayer = skins->playerObject;
        }
    }
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        // From here the client can call OnSerialize for this view. m_Registered makes OnDestroy
        // withdraw the registration, so the client is not left with a dead observer.
        client->RegisterView(viewId, this);
        m_Registered = true;
    }
    if (!mine) {
        Strip();
        return;
    }
    // The own HUD leaves the body so it does not move with it.
    for (engine::Transform* child : GetTransform()->Children()) {
        // Detaching changes the child list being walked, so the loop stops after the first match.
        if (child->GetGameObject()->GetName() == "HUD") {
            child->SetParent(nullptr, false);
            child->SetPosition(engine::Vector3{});
            child->GetGameObject()->SetActive(true);
            break;
        }
    }
}

void NetworkPlayer::Strip() {
    engine::GameObject* self = GetGameObject();
    for (const auto& component : self->Components()) {
        const std::string_view name = component->GetTypeName();
        for (std::string_view ownerOnly : kOwnerOnly) {
            if (name == ownerOnly) {
                // Components are switched off rather than removed, which leaves the list being
                // walked intact.
                component->SetEnabled(false);
            }
        }
    }
    // The camera (with its audio listener) and the HUD are the owner's.
    for (engine::Transform* child : GetTransform()->Children()) {
        const std::string& childName = child->GetGameObject()->GetName();
        if (childName == "FPCamera" || childName == "HUD") {
            child->GetGameObject()->SetActive(false);
        }
    }
}

void NetworkPlayer::OnDestroy() {
    if (m_Registered) {
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            client->UnregisterView(m_ViewId);
        }
        m_Registered = false;
    }
}

// With three models, index 2 stays 2, while 3 and -1 both become 0. An empty list also gives 0.
int NetworkPlayer::BoundedSkin(int index) const {
    return index >= 0 && static_cast<size_t>(index) < objectPlayer.size() ? index : 0;
}

// Activates the chosen model and deactivates the others. Empty handles are skipped, and with no
// models m_Skin becomes 0 while nothing is shown.
void NetworkPlayer::ShowSkin(int index) {
    m_Skin = BoundedSkin(index);
    for (size_t i = 0; i < objectPlayer.size(); ++i) {
        if (engine::GameObject* model = objectPlayer[i].Get()) {
            model->SetActive(static_cast<int>(i) == m_Skin);
        }
    }
}

void NetworkPlayer::Warn(const char* what) {
    // One message per copy, whatever its kind: a peer that keeps sending bad data would otherwise
    // fill the log.
    if (!m_Warned) {
        m_Warned = true;
        engine::Debug::LogFormat("multiplayer: player {} sent {}; ignored", m_Owner, what);
    }
}

// Reads the skin from the local player's properties, using 0 when it is absent or not an integer.
// ShowSkin runs before the send because it bounds the index into m_Skin, so the others are told
// the skin that is shown here.
void NetworkPlayer::ChangeSkin() {
    netservice::NetworkClient* client = NetworkSession::Existing();
    int index = 0;
    if (client != nullptr) {
        const nlohmann::json& props = client->LocalPlayer().properties;
        const auto it = props.find(std::string(kSkinProperty));
        if (it != props.end() && it->is_number_integer()) {
            index = it->get<int>();
        }
    }
    ShowSkin(index);
    if (client != nullptr) {
        client->Rpc(m_ViewId, "SendSkin", netservice::RpcTarget::AllBuffered,
                    nlohmann::json::array({m_Skin}));
    }
}

void NetworkPlayer::SendSkin(const nlohmann::json& args) {
    // The call goes to the whole room, its sender included, and the owner has already shown its
    // skin in ChangeSkin.
    if (m_Mine) {
        return;
    }
    if (!args.is_array() || args.empty() || !args[0].is_number_integer()) {
        Warn("a skin that is not a number");
        ShowSkin(0);
        return;
    }
    // Kept in 64 bits until the range check is done. Narrowed first, 4294967297 would turn into 1
    // and pass as a real skin.
    const int64_t index = args[0].get<int64_t>();
    if (index < 0 || static_cast<size_t>(index) >= objectPlayer.size()) {
        Warn("a skin without a model");
        ShowSkin(0);
        return;
    }
    ShowSkin(static_cast<int>(index));
}

void NetworkPlayer::OnSerialize(netservice::NetStream& stream) {
    engine::Transform* t = GetTransform();
    if (stream.IsWriting()) {
        const engine::Vector3 p = t->GetPosition();
        const engine::Quaternion q = t->GetRotation();
        stream.Write(netservice::Vec3{p.x, p.y, p.z});
        stream.Write(netservice::Quat{q.x, q.y, q.z, q.w});
        return;
    }
    netservice::Vec3 position{};
    netservice::Quat rotation{0, 0, 0, 1};
    // The reads follow the order of the writes above. Both values are read and checked before
    // either target changes, so a bad update leaves the last good pose in place.
    if (!stream.Read(position) || !stream.Read(rotation)) {
        Warn("a short stream");
        return;
    }
    if (!Finite(position) || !FiniteRotation(rotation)) {
        Warn("a position or rotation that is not a number");
        return;
    }
    m_TargetPosition = {position[0], position[1], position[2]};
    m_TargetRotation = engine::Quaternion{rotation[0], rotation[1], rotation[2], rotation[3]};
}

void NetworkPlayer::Update() {
    if (m_Mine) {
        return;
    }
    engine::Transform* t = GetTransform();
    // The step depends on frames, not time: a gap of 8 units becomes 6, then 4.5. The turn below
    // is scaled by time, so a frame of 0.02 seconds allows up to 10 degrees.
    const engine::Vector3 position =
        engine::Vector3::Lerp(t->GetPosition(), m_TargetPosition, kFollow);
    const engine::Quaternion rotation = engine::Quaternion::RotateTowards(
        t->GetRotation(), m_TargetRotation, kTurnDegreesPerSecond * engine::Time::GetDeltaTime());
    t->SetPositionAndRotation(position, rotation);
}

void NetworkPlayer::ChangePosition() {
    spawned = false;
    StartSequence(Respawn());
}

engine::Sequence NetworkPlayer::Respawn() {
    co_await engine::WaitSeconds{1.0f};
    if (NetworkGameManager* manager = NetworkGameManager::Instance.Get()) {
        if (engine::Transform* spawn = manager->spawnpoint.Get()) {
            GetTransform()->SetPosition(spawn->GetPosition());
        }
    }
    // Set even when there is no manager or spawn point; the player then stays where it is.
    spawned = true;
    engine::Debug::Log("I spawn");
}

} // namespace game::online
