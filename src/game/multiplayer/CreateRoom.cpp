/*
 * Gathers the panel's choices into room options, asks the server for a room and loads its level
 * once the room is joined. Dropdown and password handlers keep maxPlayer and password current, and
 * Options reads them at the click. OnClick_CreateRoom settles the name and the map, locks the
 * button and sends the request. The answer arrives later: OnJoinedRoom loads the level, while
 * OnCreateRoomFailed unlocks the button for another try. m_Creating spans the time between request
 * and answer.
 */
#include "game/multiplayer/CreateRoom.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/LocalizedCaption.h"
#include "game/menu/ChangeSprite.h"
#include "game/multiplayer/LobbyNetwork.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"

#include <algorithm>

namespace game::online {

void CreateRoom::Reflect(engine::reflect::TypeBuilder<CreateRoom>& type) {
    type.Field("_roomName", &CreateRoom::_roomName)
        .Field("_mapName", &CreateRoom::_mapName)
        .Field("field", &CreateRoom::field)
        .Field("placedGrey", &CreateRoom::placedGrey)
        .Field("mapChooser", &CreateRoom::mapChooser)
        .Field("maxPlayersDrop", &CreateRoom::maxPlayersDrop)
        .Field("passwordInput", &CreateRoom::passwordInput)
        .Field("notReady", &CreateRoom::notReady)
        .Field("SceneNameGame", &CreateRoom::SceneNameGame)
        .Field("maxPlayer", &CreateRoom::maxPlayer);
}

void CreateRoom::Awake() {
    if (engine::ui::Dropdown* drop = maxPlayersDrop.Get()) {
        m_DropLink = drop->AddChangeHandler([this](int entry) { ChangeMaxPlayers(entry); });
    }
    if (engine::ui::InputField* input = passwordInput.Get()) {
        m_PasswordLink =
            input->AddChangeHandler([this](const std::string& text) { SetPassword(text); });
    }
}

void CreateRoom::Start() {
    // The generated name is both the grey hint and the name used when the player types none, so
    // the room is called what the panel showed.
    randomName = DefaultRoomName(engine::Random::Range(0, 999));
    if (engine::ui::Text* grey = placedGrey.Get()) {
        grey->SetText(randomName);
    }
}

void CreateRoom::OnDestroy() {
    if (m_Listening) {
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            client->RemoveListener(this);
        }
    }
}

netservice::RoomOptions CreateRoom::Options() const {
    netservice::RoomOptions options;
    options.visible = true;
    options.open = true;
    // The option is a single byte, so the count is clamped before the cast: 300 becomes 255, where
    // a bare cast would wrap to 44, and -1 becomes 0.
    options.maxPlayers = static_cast<uint8_t>(std::clamp(maxPlayer, 0, 255));
    const engine::ui::Text* map = _mapName.Get();
    options.customProperties[std::string(kMapKey)] = map != nullptr ? map->GetText() : "";
    options.customProperties[std::string(kPasswordKey)] = password;
    options.lobbyProperties = {std::string(kMapKey), std::string(kPasswordKey)};
    return options;
}

void CreateRoom::SetButton(bool interactable, std::string_view key) {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        button->SetInteractable(interactable);
    }
    if (auto* caption = GetComponentInChildren<engine::ui::LocalizedCaption>(true)) {
        caption->SetKey(key);
    }
}

void CreateRoom::OnClick_CreateRoom() {
    // A request is already waiting for its answer; a second click must not send another.
    if (m_Creating) {
        return;
    }
    std::string name = field.Get() != nullptr ? field.Get()->GetText() : std::string{};
    if (name.empty()) {
        name = randomName;
        // Writing the fallback name into the field shows the player which name the room got.
        if (engine::ui::InputField* input = field.Get()) {
            input->SetText(name);
        }
    }
    // The chooser's map wins when it names one; otherwise SceneNameGame keeps its present value,
    // "level1" by default.
    if (const ChangeSprite* chooser = mapChooser.Get();
        chooser != nullptr && !chooser->SceneNameGame.empty()) {
        SceneNameGame = chooser->SceneNameGame;
    }
    // This test comes before the button is locked, so the player can pick another map and click
    // again.
    if (!NetworkSession::LevelMade(SceneNameGame)) {
        // A room nobody could play in: say so and make none.
        engine::Debug::LogFormat("multiplayer: map {} is not made yet", SceneNameGame);
        if (engine::GameObject* window = notReady.Get()) {
            window->SetActive(true);
        }
        return;
    }
    SetButton(false, "loadingtext");
    netservice::NetworkClient* client = NetworkSession::Existing();
    // Despite its name, this call makes no room: it sets the local player's skin property, which
    // should be in place before the request goes out.
    if (LobbyNetwork* lobby = LobbyNetwork::Instance.Get()) {
        lobby->CreateRoom();
    }
    // A request that could not even be sent gets no callback to restore the button, so it is
    // restored here.
    if (client == nullptr || !client->CreateRoom(name, Options())) {
        SetButton(true, "createGame_btn");
        return;
    }
    if (!m_Listening) {
        client->AddListener(this);
        m_Listening = true;
    }
    // The level loads for the room once the server has made it, so the room
    // carries it for everyone who joins later.
    m_Creating = true;
    // A separate copy, so a change to the public SceneNameGame while the server answers does not
    // alter which level is loaded.
    m_Scene = SceneNameGame;
}

void CreateRoom::OnJoinedRoom() {
    // Joining a room from the list reports here too once this component listens; only a room
    // requested by this panel loads m_Scene.
    if (!m_Creating) {
        return;
    }
    m_Creating = false;
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        client->LoadLevel(m_Scene);
    }
}

void CreateRoom::OnCreateRoomFailed(netservice::JoinError /*error*/, const std::string& message) {
    engine::Debug::LogFormat("multiplayer: room not created ({})", message);
    m_Creating = false;
    SetButton(true, "createGame_btn");
}

void CreateRoom::ChangeMaxPlayers(engine::ui::Dropdown* drop) {
    if (drop != nullptr) {
        ChangeMaxPlayers(drop->GetValue());
    }
}

void CreateRoom::ChangeMaxPlayers(int entry) {
    // An entry with no player count leaves the previous maximum in force.
    if (const std::optional<int> players = MaxPlayersOfEntry(entry)) {
        maxPlayer = *players;
    }
}

// Each call flips locked. Turning it off empties both the field and the stored password; the field
// is cleared without notifying, so password is cleared by hand. Turning it on only opens the
// field, and the password stays empty until something is typed.
void CreateRoom::ChangePrivateStatus(engine::ui::InputField* input) {
    if (locked) {
        if (input != nullptr) {
            input->SetInteractable(false);
            input->SetTextWithoutNotify("");
        }
        password.clear();
        locked = false;
    } else {
        if (input != nullptr) {
            input->SetInteractable(true);
        }
        locked = true;
    }
}

} // namespace game::online
