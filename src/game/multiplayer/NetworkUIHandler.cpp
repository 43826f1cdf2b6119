/*
 * Drives the in-room HUD: who is in the room, short notices, the menu, leaving and changing level.
 * It reads the current client through NetworkSession::Existing(), so opening the HUD does not make
 * a connection. Start() publishes Instance and fills the HUD once; after that RefreshPlayers() and
 * ShowMasterControls() work from the client's state at the moment they are called. Leaving and
 * level changes go to NetworkGameManager once the load screen is up. Join, leave and refused-level
 * messages share one label, so text is written first and Notice() then shows it for a while.
 */
#include "game/multiplayer/NetworkUIHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiRect.h"
#include "game/level/UIController.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"
#include "game/multiplayer/PlayerListing.h"

namespace game::online {

// Empty until the first Start(); a later handler that starts takes its place.
engine::Handle<NetworkUIHandler> NetworkUIHandler::Instance;

namespace {

// Flips the object's own active flag and skips an unset or dead handle.
void Toggle(engine::GameObject* object) {
    if (object != nullptr) {
        object->SetActive(!object->ActiveSelf());
    }
}

} // namespace

// m_Players is left out because RefreshPlayers() rebuilds it from the room.
void NetworkUIHandler::Reflect(engine::reflect::TypeBuilder<NetworkUIHandler>& type) {
    type.Field("Menu", &NetworkUIHandler::Menu)
        .Field("UI", &NetworkUIHandler::UI)
        .Field("LoadScreen", &NetworkUIHandler::LoadScreen)
        .Field("ChangeMap", &NetworkUIHandler::ChangeMap)
        .Field("nicknameText", &NetworkUIHandler::nicknameText)
        .Field("popupList", &NetworkUIHandler::popupList)
        .Field("loadlevel", &NetworkUIHandler::loadlevel)
        .Field("playerList", &NetworkUIHandler::playerList)
        .Field("rowHeight", &NetworkUIHandler::rowHeight);
}

void NetworkUIHandler::Start() {
    if (auto* single = GetComponent<UIController>()) {
        single->SetEnabled(false);
    }
    Instance = this;
    ShowMasterControls();
    RefreshPlayers();
}

// With no client the control is hidden too. The result is not tracked, so this has to run again
// when the master changes.
void NetworkUIHandler::ShowMasterControls() {
    netservice::NetworkClient* client = NetworkSession::Existing();
    if (engine::GameObject* control = ChangeMap.Get()) {
        control->SetActive(client != nullptr && client->IsMasterClient());
    }
}

PlayerListing* NetworkUIHandler::PlayerEntry(size_t i) const {
    return i < m_Players.size() ? m_Players[i].Get() : nullptr;
}

// Rows are a pool matched by position, not tied to a player. If B leaves a room of A, B, C, the
// last row is destroyed and row 1 is rewritten from B to C. Outside a room the wanted count is 0,
// which removes all rows.
void NetworkUIHandler::RefreshPlayers() {
    engine::GameObject* templ = playerList.Get();
    const netservice::NetworkClient* client = NetworkSession::Existing();
    if (templ == nullptr) {
        return;
    }
    const size_t wanted = client != nullptr && client->InRoom() ? client->Players().size() : 0;
    while (m_Players.size() > wanted) {
        if (PlayerListing* entry = m_Players.back().Get()) {
            engine::Object::Destroy(entry->GetGameObject());
        }
        // Popped even when the handle is already dead, or the loop would not end.
        m_Players.pop_back();
    }
    engine::Transform* parent = templ->GetTransform()->GetParent();
    while (m_Players.size() < wanted) {
        engine::GameObject* made = engine::Instantiate(*templ, parent);
        PlayerListing* entry = made != nullptr ? made->GetComponent<PlayerListing>() : nullptr;
        if (entry == nullptr) {
            // Going on would loop forever, since m_Players does not grow without an entry.
            return;
        }
        // The template is inactive, so its copy has to be switched on.
        made->SetActive(true);
        m_Players.emplace_back(entry);
    }
    const auto* origin = templ->GetComponent<engine::ui::UiRect>();
    for (size_t i = 0; i < wanted; ++i) {
        PlayerListing* entry = m_Players[i].Get();
        if (entry == nullptr) {
            continue;
        }
        // client is not null here: wanted is above 0 only when there is a client in a room.
        entry->ApplyRoomPlayer(client->Players()[i]);
        auto* place = entry->GetComponent<engine::ui::UiRect>();
        if (origin != nullptr && place != nullptr) {
            engine::Vector2 at = origin->GetLayout().anchoredPosition;
            // Rows go downwards: with rowHeight 56, entry 2 sits 112 below the template.
            at.y -= rowHeight * static_cast<float>(i);
            place->SetAnchoredPosition(at);
        }
    }
}

// The two are flipped separately: if one is on and the other off, they swap, and a second call
// swaps them back.
void NetworkUIHandler::ToggleMenu() {
    Toggle(Menu.Get());
    Toggle(UI.Get());
}

void NetworkUIHandler::LeaveRoom() {
    if (engine::GameObject* screen = LoadScreen.Get()) {
        screen->SetActive(true);
    }
    if (NetworkGameManager* manager = NetworkGameManager::Instance.Get()) {
        manager->LeaveRoom();
    }
}

// Turns the chosen caption into a scene, checks that the scene can be loaded and only then raises
// the load screen, so a refusal leaves the HUD as it was apart from the notice.
void NetworkUIHandler::LoadNextLevel() {
    if (const engine::ui::PopupList* list = popupList.Get()) {
        const std::string_view scene = SceneOfCaption(list->GetValue());
        // "Sunset" sets loadlevel to "NightRoof"; a caption outside the table keeps the earlier
        // value, at first "level1".
        if (!scene.empty()) {
            loadlevel.assign(scene);
        }
        engine::Debug::LogFormat("multiplayer: level change to {}", list->GetValue());
    }
    if (!NetworkSession::LevelMade(loadlevel)) {
        // Nobody could load it: the room stays where it is.
        engine::Debug::LogFormat("multiplayer: level {} is not made yet", loadlevel);
        if (engine::ui::Text* text = nicknameText.Get()) {
            text->SetText(kLevelNotReady);
        }
        StartSequence(Notice());
        return;
    }
    if (engine::GameObject* screen = LoadScreen.Get()) {
        screen->SetActive(true);
    }
    if (NetworkGameManager* manager = NetworkGameManager::Instance.Get()) {
        manager->LoadLevelForAll(loadlevel);
    }
}

void NetworkUIHandler::showNickName(const std::string& nick, bool connected) {
    if (engine::ui::Text* text = nicknameText.Get()) {
        // A peer's name, shown as a name whatever its game sent.
        text->SetText(NoticeText(SanitizeChatLine(CutUtf8(nick, kMaxNickname)), connected));
    }
    StartSequence(Notice());
}

engine::Sequence NetworkUIHandler::Notice() {
    if (engine::ui::Text* text = nicknameText.Get()) {
        text->SetEnabled(true);
    }
    co_await engine::WaitSeconds{kNoticeSeconds};
    // The label is looked up again because it may have been destroyed during the wait.
    if (engine::ui::Text* text = nicknameText.Get()) {
        text->SetEnabled(false);
    }
}

} // namespace game::online
