/*
 * Shows one room in the lobby list and turns a click into a join. A click can run two handlers:
 * the one from Awake() calls PressJoin(), the one from Start() tells the LobbyCanvas. PressJoin()
 * joins an open room at once but opens the password window for a locked one, whose join is sent by
 * EnterPassword(). The list's owner feeds the row through SetRoomNameText(), which also sets
 * Updated to show that the room is still listed.
 */
#include "game/multiplayer/RoomListing.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Button.h"
#include "game/multiplayer/LobbyCanvas.h"
#include "game/multiplayer/LobbyNetwork.h"
#include "game/multiplayer/NetworkSession.h"

#include <string>

namespace game::online {

void RoomListing::Reflect(engine::reflect::TypeBuilder<RoomListing>& type) {
    type.Field("_roomName", &RoomListing::_roomName)
        .Field("_mapName", &RoomListing::_mapName)
        .Field("playersCount", &RoomListing::playersCount)
        .Field("locked", &RoomListing::locked);
}

void RoomListing::Awake() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        m_Connection = button->AddClickHandler([this] { PressJoin(); });
    }
}

// Without a LobbyCanvas or a button this hook is left out, and a click runs only what Awake() set
// up.
void RoomListing::Start() {
    LobbyCanvas* canvas = FindLobbyCanvas();
    auto* button = GetComponent<engine::ui::Button>();
    if (canvas == nullptr || button == nullptr) {
        return;
    }
    // Held as a handle because the canvas may be gone by the time of a click.
    engine::Handle<LobbyCanvas> panel(canvas);
    m_LobbyHook = button->AddClickHandler([this, panel] {
        if (LobbyCanvas* lobby = panel.Get()) {
            const engine::ui::Text* label = _roomName.Get();
            // The name on screen is used when there is a label, otherwise the stored one.
            lobby->OnClickJoinRoom(label != nullptr ? label->GetText() : RoomName);
        }
    });
}

// Both handlers capture this, so they are disconnected before the component goes.
void RoomListing::OnDestroy() {
    m_LobbyHook = {};
    m_Connection = {};
}

void RoomListing::SetRoomNameText(std::string_view text, std::string_view mapName, int curPlayer,
                                  int maxPlayers) {
    RoomName.assign(text);
    MapName.assign(mapName);
    PlayerCount = curPlayer;
    if (engine::ui::Text* label = _roomName.Get()) {
        label->SetText(text);
    }
    if (engine::ui::Text* label = _mapName.Get()) {
        label->SetText(mapName);
    }
    if (engine::ui::Text* label = playersCount.Get()) {
        // Shown as "3/5"; the maximum is kept only in this text.
        label->SetText(std::to_string(curPlayer) + "/" + std::to_string(maxPlayers));
    }
    Updated = true;
}

// b_locked is what sends PressJoin() to the password window; the icon is only its display.
void RoomListing::SetRoomPasswored(std::string_view pass) {
    passwordRoom.assign(pass);
    if (engine::ui::Image* icon = locked.Get()) {
        icon->GetGameObject()->SetActive(true);
    }
    b_locked = true;
}

void RoomListing::PressJoin() {
    LobbyNetwork* lobby = LobbyNetwork::Instance.Get();
    if (b_locked) {
        if (lobby != nullptr) {
            lobby->OpenPasswordWindow(this);
        }
        // No join is sent for a locked room here, since it would go without a password.
        return;
    }
    if (lobby != nullptr) {
        lobby->JoinRoom();
    }
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        client->JoinRoom(RoomName);
    }
}

void RoomListing::EnterPassword(std::string_view password) {
    if (LobbyNetwork* lobby = LobbyNetwork::Instance.Get()) {
        lobby->JoinRoom();
    }
    netservice::NetworkClient* client = NetworkSession::Existing();
    // True means only that the request was sent; the server's verdict on the password comes later.
    // Having no client takes the same error path as a request that could not be sent.
    if (client == nullptr || !client->JoinRoom(RoomName, std::string(password))) {
        // Not sent (not in the lobby, or longer than any password can be).
        if (LobbyNetwork* lobby = LobbyNetwork::Instance.Get()) {
            lobby->PasswordError();
        }
    }
}

} // namespace game::online
