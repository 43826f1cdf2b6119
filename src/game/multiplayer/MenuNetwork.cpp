/*
 * Connects on waking and offers two actions, hosting and joining, that share the room name
 * kTestRoom, so no room has to be chosen. Update services the session and watches the lobby's room
 * list.
 */
#include "game/multiplayer/MenuNetwork.h"

#include "engine/core/Random.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"

namespace game::online {

void MenuNetwork::Reflect(engine::reflect::TypeBuilder<MenuNetwork>& type) {
    type.Field("line1", &MenuNetwork::line1);
}

void MenuNetwork::Awake() {
    netservice::NetworkClient* client = NetworkSession::Client();
    if (client == nullptr) {
        return;
    }
    client->SetAutomaticallySyncScene(true);
    // A client that is already connected or connecting is left as it is, but still gets the random
    // nickname below.
    if (client->State() == netservice::ClientState::Disconnected) {
        client->ConnectUsingSettings("0.1");
    }
    client->SetNickName("Player " + std::to_string(engine::Random::Range(1, 99999)));
}

void MenuNetwork::HostGame() {
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        netservice::RoomOptions options;
        options.maxPlayers = 4;
        client->CreateRoom(std::string(kTestRoom), options);
    }
}

void MenuNetwork::JoinRoom() {
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        client->JoinRoom(std::string(kTestRoom));
    }
}

void MenuNetwork::Update() {
    // Serviced before the list is read, so rooms that arrive in this frame can already count.
    NetworkSession::Service();
    netservice::NetworkClient* client = NetworkSession::Existing();
    engine::GameObject* line = line1.Get();
    // The line is switched on when the first room is listed and is not hidden here if the list
    // empties again. The ActiveSelf test avoids activating it anew each frame.
    if (client != nullptr && line != nullptr && !client->RoomList().empty() &&
        !line->ActiveSelf()) {
        line->SetActive(true);
    }
}

} // namespace game::online
