/*
 * Opens the multiplayer panel and keeps the player's nickname in step in three places: the saved
 * preferences, the label and the network client. OpenMultiplayer loads the saved name or asks for
 * one, hands it to the client and then enables the lobby. AcceptPlayerNickname stores what the
 * player typed and sends it the same way. Start shows a notice left behind by a room that ended.
 */
#include "game/multiplayer/NetworkMenuLogic.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/level/GameMode.h"
#include "game/multiplayer/LobbyNetwork.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"
#include "game/services/AdManager.h"
#include "platform/GameService.h"

namespace game::online {
namespace {

// Client creates the connection object on first use and gives null when no service address is
// found; the name then stays local. The cut is repeated here because a saved name does not pass
// through AcceptPlayerNickname.
void ApplyNick(const std::string& nick) {
    if (netservice::NetworkClient* client = NetworkSession::Client()) {
        client->SetNickName(std::string(CutUtf8(nick, kMaxNickname)));
    }
}

} // namespace

void NetworkMenuLogic::Reflect(engine::reflect::TypeBuilder<NetworkMenuLogic>& type) {
    type.Field("mpMenu", &NetworkMenuLogic::mpMenu)
        .Field("sMenu", &NetworkMenuLogic::sMenu)
        .Field("connectWindow", &NetworkMenuLogic::connectWindow)
        .Field("nicknamePanel", &NetworkMenuLogic::nicknamePanel)
        .Field("playerName", &NetworkMenuLogic::playerName)
        .Field("playerIcon", &NetworkMenuLogic::playerIcon)
        .Field("noticeText", &NetworkMenuLogic::noticeText)
        .Field("nickName", &NetworkMenuLogic::nickName);
}

void NetworkMenuLogic::Start() {
    // Back from a room whose service was lost: say so on the panel.
    const std::string notice = NetworkSession::TakeNotice();
    // Taking the notice also clears it, so it is not repeated on the next visit to the menu.
    if (!notice.empty()) {
        if (engine::ui::Text* text = noticeText.Get()) {
            text->SetText(notice);
            text->GetGameObject()->SetActive(true);
        }
    }
}

void NetworkMenuLogic::OpenMultiplayer() {
    engine::PlayerPrefs::SetString(kModeKey, kModeNetwork);
    // The game service has no profile pictures here; playerIcon keeps its own.
    if (engine::PlayerPrefs::HasKey("Nickname")) {
        // Without a saved name the panel opens and nickName keeps its present value, "Player"
        // unless the scene data changed it, until the player accepts another.
        nickName = engine::PlayerPrefs::GetString("Nickname");
    } else if (engine::GameObject* panel = nicknamePanel.Get()) {
        panel->SetActive(true);
    }
    if (engine::ui::Text* text = playerName.Get()) {
        text->SetText(nickName);
    }
    ApplyNick(nickName);
    if (engine::GameObject* panel = mpMenu.Get()) {
        panel->SetActive(true);
    }
    if (engine::GameObject* panel = sMenu.Get()) {
        panel->SetActive(false);
    }
    if (engine::GameObject* window = connectWindow.Get()) {
        window->SetActive(false);
    }
    // Enabled after ApplyNick, so the name is already on the client when the lobby starts working.
    if (auto* lobby = GetComponent<LobbyNetwork>()) {
        lobby->SetEnabled(true);
    }
    if (!engine::PlayerPrefs::HasKey("Skin")) {
        engine::PlayerPrefs::SetInt("Skin", 0);
    }
    // The hooks show at most one multiplayer interstitial per run.
    if (AdManager* ads = AdManager::instance.Get();
        ads != nullptr && engine::PlayerPrefs::HasKey("firstStartMP")) {
        ads->showMultiplayer();
    }
    // Written after the test above: the first opening finds no key and shows no ad, the second
    // finds it and asks for one.
    if (!engine::PlayerPrefs::HasKey("firstStartMP")) {
        engine::PlayerPrefs::SetInt("firstStartMP", 1);
    }
}

void NetworkMenuLogic::AcceptPlayerNickname(engine::ui::InputField* field) {
    // A missing field counts as empty text, which is stored as an empty nickname. The key then
    // exists, so the panel does not open by itself next time.
    AcceptPlayerNickname(field != nullptr ? std::string_view(field->GetText())
                                          : std::string_view{});
}

void NetworkMenuLogic::AcceptPlayerNickname(std::string_view text) {
    // Names travel to every player: keep them to one bounded line.
    const std::string nick(CutUtf8(text, kMaxNickname));
    engine::PlayerPrefs::SetString("Nickname", nick);
    if (engine::GameObject* panel = nicknamePanel.Get()) {
        panel->SetActive(false);
    }
    if (engine::ui::Text* label = playerName.Get()) {
        label->SetText(nick);
    }
    nickName = nick;
    ApplyNick(nickName);
}

void NetworkMenuLogic::OpenAchiv() {
    platform::GameService& service = platform::GameService::Instance();
    if (service.IsSignedIn()) {
        service.ShowAchievementsUI();
        return;
    }
    // Sign-in may finish later, so the callback captures nothing and fetches the service again. A
    // failed sign-in shows nothing.
    service.SignIn([](bool success) {
        if (success) {
            platform::GameService::Instance().ShowAchievementsUI();
        }
    });
}

} // namespace game::online
