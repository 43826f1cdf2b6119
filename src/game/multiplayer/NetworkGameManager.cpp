/*
 * Runs one room level from joining to leaving. Start hooks this manager to the session's client,
 * then SpawnSequence keeps sending "CreatePlayer" until the local player exists. CreatePlayer
 * announces that player to the room, while the instantiate handler builds the copies of other
 * players; both go through MakeCopy, which files them in m_Copies by view id. Update drives the
 * network, and the callbacks end in ReturnToMenu once the room or the connection is gone.
 */
#include "game/multiplayer/NetworkGameManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/multiplayer/ChatHandler.h"
#include "game/multiplayer/NetworkPlayer.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/NetworkUIHandler.h"

namespace game::online {

engine::Handle<NetworkGameManager> NetworkGameManager::Instance;

void NetworkGameManager::Reflect(engine::reflect::TypeBuilder<NetworkGameManager>& type) {
    type.Field("player", &NetworkGameManager::player)
        .Field("spawnpoint", &NetworkGameManager::spawnpoint);
}

void NetworkGameManager::Start() {
    Instance = this;
    netservice::NetworkClient* client = NetworkSession::Existing();
    // Without a client nothing has been hooked up yet, so m_Listening stays false and OnDestroy
    // has nothing to undo.
    if (client == nullptr) {
        engine::Debug::Log("multiplayer: a room level without a room; back to the menu");
        ReturnToMenu();
        return;
    }
    client->AddListener(this);
    m_Listening = true;
    client->SetRpcHandler([this](const netservice::RpcCall& call) {
        if (call.method == "CreatePlayer" && call.viewId == kManagerView) {
            CreatePlayer();
        } else if (call.method == "SendSkin") {
            // The skin belongs to the view the call names. If no copy is filed under that id, the
            // call is dropped.
            if (NetworkPlayer* copy = FindView(call.viewId)) {
                copy->SendSkin(call.args);
            }
        }
    });
    client->SetInstantiateHandler([this](const netservice::InstantiateInfo& info) {
        // A view id that already has a living copy is not built a second time; otherwise one
        // player would get two bodies.
        if (FindView(info.viewId) != nullptr) {
            return;
        }
        // Only the player template is made for peers: a peer cannot spawn
        // any other content by naming it.
        if (info.templateName != player) {
            engine::Debug::LogFormat("multiplayer: player {} asked for \"{}\"; ignored",
                                     info.ownerActor, info.templateName);
            return;
        }
        // Passing false for mine makes Bind strip the copy down to a body that follows its owner's
        // stream.
        MakeCopy(info.templateName, info.viewId, info.ownerActor, false, info.position,
                 info.rotation);
    });
    client->SetDestroyHandler([this](int viewId) {
        const auto it = m_Copies.find(viewId);
        // The entry is erased even when its object is already gone, so CopyCount does not keep
        // counting a player who left.
        if (it != m_Copies.end()) {
            if (NetworkPlayer* copy = it->second.Get()) {
                engine::Object::Destroy(copy->GetGameObject());
            }
            m_Copies.erase(it);
        }
    });
    StartSequence(SpawnSequence());
}

void NetworkGameManager::Update() {
    NetworkSession::Service();
}

void NetworkGameManager::OnDestroy() {
    netservice::NetworkClient* client = NetworkSession::Existing();
    // The three handlers capture this, so they are emptied before the manager goes away; the
    // client outlives the level and would otherwise call into a destroyed object.
    if (client != nullptr && m_Listening) {
        client->RemoveListener(this);
        client->SetRpcHandler({});
        client->SetInstantiateHandler({});
        client->SetDestroyHandler({});
    }
    m_Listening = false;
}

// Waits 0.2 seconds before each send, the first included, and repeats until CreatePlayer sets
// runOnce. A send made before the room is ready costs nothing, as the next pass tries again.
engine::Sequence NetworkGameManager::SpawnSequence() {
    while (!runOnce) {
        co_await engine::WaitSeconds{0.2f};
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            client->Rpc(kManagerView, "CreatePlayer", netservice::RpcTarget::All);
        }
    }
}

NetworkPlayer* NetworkGameManager::LocalPlayer() const {
    return m_Local.Get();
}

NetworkPlayer* NetworkGameManager::FindView(int viewId) const {
    const auto it = m_Copies.find(viewId);
    return it != m_Copies.end() ? it->second.Get() : nullptr;
}

// Instantiates the template, adds a NetworkPlayer if it has none, and binds it before the chat and
// the map see it. Returns null, with nothing filed, when the template cannot be made. Positions
// are read as x, y, z and rotations as x, y, z, w.
NetworkPlayer* NetworkGameManager::MakeCopy(const std::string& templateName, int viewId, int owner,
                                            bool mine, const netservice::Vec3& position,
                                            const netservice::Quat& rotation) {
    engine::GameObject* made =
        engine::Instantiate(templateName, engine::Vector3{position[0], position[1], position[2]},
                            engine::Quaternion{rotation[0], rotation[1], rotation[2], rotation[3]});
    if (made == nullptr) {
        engine::Debug::LogFormat("multiplayer: no player template \"{}\"", templateName);
        return nullptr;
    }
    auto* copy = made->GetComponent<NetworkPlayer>();
    if (copy == nullptr) {
        copy = made->AddComponent<NetworkPlayer>();
    }
    copy->Bind(viewId, owner, mine);
    if (auto* chat = made->GetComponent<ChatHandler>()) {
        chat->Bind(copy);
    }
    m_Copies[viewId] = copy;
    return copy;
}

void NetworkGameManager::CreatePlayer() {
    // Repeated calls are expected, since other players' sequences send this too. After the first
    // success they end here.
    if (runOnce) {
        return;
    }
    netservice::NetworkClient* client = NetworkSession::Existing();
    if (client == nullptr || !client->InRoom()) {
        return;
    }
    engine::Transform* spawn = spawnpoint.Get();
    // Without a spawn point the player starts at a default-constructed position.
    const engine::Vector3 p = spawn != nullptr ? spawn->GetPosition() : engine::Vector3{};
    const std::optional<netservice::InstantiateInfo> info =
        client->Instantiate(player, {p.x, p.y, p.z}, {0, 0, 0, 1}, 0);
    // runOnce is still false here, so the next "CreatePlayer" tries again.
    if (!info) {
        return;
    }
    NetworkPlayer* own =
        MakeCopy(player, info->viewId, info->ownerActor, true, info->position, info->rotation);
    if (own != nullptr) {
        m_Local = own;
        // Must follow MakeCopy: the skin is sent under the view id that Bind has just stored.
        own->ChangeSkin();
    }
    engine::Debug::LogFormat("multiplayer: {} is in", client->NickName());
    // Set even when the local copy could not be made, because the room has already been told of
    // this player and a retry would announce a second one.
    runOnce = true;
}

void NetworkGameManager::OnPlayerEnteredRoom(const netservice::NetPlayer& who) {
    engine::Debug::LogFormat("multiplayer: {} joined", who.nickName);
    if (NetworkUIHandler* hud = NetworkUIHandler::Instance.Get()) {
        hud->showNickName(who.nickName, true);
        hud->RefreshPlayers();
    }
}

void NetworkGameManager::OnPlayerLeftRoom(const netservice::NetPlayer& who) {
    engine::Debug::LogFormat("multiplayer: {} left", who.nickName);
    if (NetworkUIHandler* hud = NetworkUIHandler::Instance.Get()) {
        hud->showNickName(who.nickName, false);
        hud->RefreshPlayers();
    }
}

void NetworkGameManager::OnMasterClientSwitched(const netservice::NetPlayer& newMaster) {
    engine::Debug::LogFormat("multiplayer: {} is the master now", newMaster.nickName);
    if (NetworkUIHandler* hud = NetworkUIHandler::Instance.Get()) {
        hud->ShowMasterControls();
    }
}

void NetworkGameManager::LeaveRoom() {
    netservice::NetworkClient* client = NetworkSession::Existing();
    // When the client accepts the request, the menu is loaded later from OnLeftRoom. With no
    // client or a refused request no such callback is awaited, so the menu loads now.
    if (client == nullptr || !client->LeaveRoom()) {
        ReturnToMenu();
    }
}

bool NetworkGameManager::LoadLevelForAll(const std::string& scene) {
    netservice::NetworkClient* client = NetworkSession::Existing();
    if (client == nullptr || !client->IsMasterClient()) {
        return false;
    }
    client->LoadLevel(scene);
    // A room that moved on is no longer offered in the lobby.
    client->SetRoomVisible(false);
    return true;
}

void NetworkGameManager::OnLeftRoom() {
    ReturnToMenu();
}

void NetworkGameManager::OnDisconnected(netservice::DisconnectCause cause) {
    engine::Debug::LogFormat("multiplayer: connection lost ({})", netservice::ToString(cause));
    // A disconnect this client asked for needs no explanation. Other causes leave a notice, which
    // outlives the scene change and is picked up by the menu.
    if (cause != netservice::DisconnectCause::ClientRequest) {
        NetworkSession::SetNotice("The connection to the room was lost.");
    }
    ReturnToMenu();
}

void NetworkGameManager::ReturnToMenu() {
    engine::SceneManager::LoadScene(0);
}

} // namespace game::online
