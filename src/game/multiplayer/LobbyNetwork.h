#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/InputField.h"
#include "netservice/NetworkListener.h"

#include <string>

namespace game::online {

class RoomListing;

// Starts the connection and joins the lobby; holds the password window and
// prepares the local player's skin property before a create or a join.
// Enabled by the panel entry; services the link while the menu runs.
class LobbyNetwork final : public engine::Component, private netservice::NetworkListener {
    PARKOUR_COMPONENT(LobbyNetwork, engine::Component)

public:
    static engine::Handle<LobbyNetwork> Instance;

    engine::Handle<engine::GameObject> passwordUI;
    engine::Handle<engine::ui::InputField> passwordField;
    engine::Handle<RoomListing> roomList;

    static void Reflect(engine::reflect::TypeBuilder<LobbyNetwork>& type);

    // Both clear the local property table and add "skin" = stored "Skin".
    void CreateRoom();
    void JoinRoom();
    void OpenPasswordWindow(RoomListing* rmlst);
    void EnterPassword(engine::ui::InputField* value);
    void PasswordError();

    // B1 when the link is down (also after it was lost), the lobby join
    // when it already stands (back from a room). Start runs it once.
    void Connect();

    // Creation and joins refused by the service since the panel started.
    int RefusedJoins() const { return m_RefusedJoins; }

private:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnConnectedToMaster() override;
    void OnJoinRoomFailed(netservice::JoinError error, const std::string& message) override;
    void OnDisconnected(netservice::DisconnectCause cause) override;

    void JoinLobbyAs();

    bool m_Listening = false;
    int m_RefusedJoins = 0;
};

} // namespace game::online
