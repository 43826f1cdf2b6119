/*
 * Brings the player from no connection to the lobby and serves the password window. Connect
 * registers the listener and either opens the link or joins the lobby at once; after a fresh
 * connection, OnConnectedToMaster does the joining. Callbacks depend on Update, which services the
 * session each frame. For a locked room, OpenPasswordWindow remembers the asking entry,
 * EnterPassword hands it the typed text, and a refusal returns through OnJoinRoomFailed to
 * PasswordError.
 */
#include "game/multiplayer/LobbyNetwork.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/multiplayer/NetworkMenuLogic.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"
#include "game/multiplayer/RoomListing.h"

namespace game::online {

engine::Handle<LobbyNetwork> LobbyNetwork::Instance;

void LobbyNetwork::Reflect(engine::reflect::TypeBuilder<LobbyNetwork>& type) {
    type.Field("passwordUI", &LobbyNetwork::passwordUI)
        .Field("passwordField", &LobbyNetwork::passwordField)
        .Field("roomList", &LobbyNetwork::roomList);
}

void LobbyNetwork::Start() {
    // Set in Start rather than Awake, so code running in another component's Awake may still find
    // Instance empty.
    Instance = this;
    Connect();
}

void LobbyNetwork::Connect() {
    netservice::NetworkClient* client = NetworkSession::Client();
    if (client == nullptr) {
        engine::Debug::Log("multiplayer: no room service to connect to");
        return;
    }
    // Connect may be called again after a lost link; the flag keeps the listener registered once.
    if (!m_Listening) {
        client->AddListener(this);
        m_Listening = true;
    }
    client->SetOfflineMode(false);
    client->SetAutomaticallySyncScene(true);
    const auto* logic = GetComponent<NetworkMenuLogic>();
    engine::Debug::LogFormat("multiplayer: connecting as {}", logic ? logic->nickName : "");
    // Other states need no action here: a connection still being made reaches JoinLobbyAs through
    // OnConnectedToMaster, and a client already in the lobby is where it should be.
    if (client->State() == netservice::ClientState::Disconnected) {
        client->ConnectUsingSettings(std::string(kGameVersion));
    } else if (client->State() == netservice::ClientState::ConnectedToMaster &&
               !client->InLobby()) {
        JoinLobbyAs();
    }
}

void LobbyNetwork::Update() {
    NetworkSession::Service();
}

void LobbyNetwork::OnDestroy() {
    if (m_Listening) {
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            client->RemoveListener(this);
        }
        m_Listening = false;
    }
}

void LobbyNetwork::JoinLobbyAs() {
    netservice::NetworkClient* client = NetworkSession::Existing();
    if (client == nullptr) {
        return;
    }
    // The nickname is set before the lobby is joined and cut to kMaxNickname. Without a
    // NetworkMenuLogic on this object the client keeps the name it has.
    if (const auto* logic = GetComponent<NetworkMenuLogic>()) {
        client->SetNickName(std::string(CutUtf8(logic->nickName, kMaxNickname)));
    }
    client->JoinLobby();
}

void LobbyNetwork::OnConnectedToMaster() {
    JoinLobbyAs();
}

void LobbyNetwork::OnJoinRoomFailed(netservice::JoinError error, const std::string& message) {
    // Counts every refused join, whatever the error; only the two password errors below also
    // change the window.
    ++m_RefusedJoins;
    engine::Debug::LogFormat("multiplayer: join refused ({})", message);
    // The server checks passwords; its refusal is the password window's error.
    if (error == netservice::JoinError::WrongPassword ||
        error == netservice::JoinError::TooManyAttempts) {
        PasswordError();
    }
}

// Only logs. Reconnecting takes another call to Connect or a choice in ChangeRegion.
void LobbyNetwork::OnDisconnected(netservice::DisconnectCause cause) {
    engine::Debug::LogFormat("multiplayer: disconnected ({})", netservice::ToString(cause));
}

void LobbyNetwork::CreateRoom() {
    JoinRoom();
}

// Sends no join request; the caller does that afterwards. It hands the client a fresh table
// holding just the skin, with 0 when none was stored.
void LobbyNetwork::JoinRoom() {
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        nlohmann::json table = nlohmann::json::object();
        table[std::string(kSkinProperty)] = engine::PlayerPrefs::GetInt("Skin", 0);
        client->SetLocalProperties(table);
    }
}

void LobbyNetwork::OpenPasswordWindow(RoomListing* rmlst) {
    if (engine::GameObject* window = passwordUI.Get()) {
        window->SetActive(true);
    }
    // One entry, not a list: the room whose password is being asked for. EnterPassword needs it to
    // know which join to retry.
    roomList = rmlst;
}

void LobbyNetwork::EnterPassword(engine::ui::InputField* value) {
    // A field passed in replaces the stored one, so that a later PasswordError reports in the
    // field the player used. Null keeps the stored field.
    if (value != nullptr) {
        passwordField = value;
    }
    engine::ui::InputField* field = passwordField.Get();
    if (RoomListing* entry = roomList.Get(); entry != nullptr && field != nullptr) {
        entry->EnterPassword(field->GetText());
    }
}

void LobbyNetwork::PasswordError() {
    if (engine::ui::InputField* field = passwordField.Get()) {
        if (engine::ui::Text* placeholder = field->GetPlaceholder()) {
            placeholder->SetText("Error");
        }
        // The wrong password is not kept on screen.
        field->SetTextWithoutNotify("");
    }
}

} // namespace game::online
