#include "game/multiplayer/NetworkUIHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/level/UIController.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"

namespace game::online {

engine::Handle<NetworkUIHandler> NetworkUIHandler::Instance;

namespace {

void Toggle(engine::GameObject* object) {
    if (object != nullptr) {
        object->SetActive(!object->ActiveSelf());
    }
}

} // namespace

void NetworkUIHandler::Reflect(engine::reflect::TypeBuilder<NetworkUIHandler>& type) {
    type.Field("Menu", &NetworkUIHandler::Menu)
        .Field("UI", &NetworkUIHandler::UI)
        .Field("LoadScreen", &NetworkUIHandler::LoadScreen)
        .Field("ChangeMap", &NetworkUIHandler::ChangeMap)
        .Field("nicknameText", &NetworkUIHandler::nicknameText)
        .Field("popupList", &NetworkUIHandler::popupList)
        .Field("loadlevel", &NetworkUIHandler::loadlevel);
}

void NetworkUIHandler::Start() {
    if (auto* single = GetComponent<UIController>()) {
        single->SetEnabled(false);
    }
    Instance = this;
    netservice::NetworkClient* client = NetworkSession::Existing();
    if (engine::GameObject* control = ChangeMap.Get()) {
        control->SetActive(client != nullptr && client->IsMasterClient());
    }
}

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

void NetworkUIHandler::LoadNextLevel() {
    if (engine::GameObject* screen = LoadScreen.Get()) {
        screen->SetActive(true);
    }
    if (const engine::ui::PopupList* list = popupList.Get()) {
        const std::string_view scene = SceneOfCaption(list->GetValue());
        if (!scene.empty()) {
            loadlevel.assign(scene);
        }
        engine::Debug::LogFormat("multiplayer: level change to {}", list->GetValue());
    }
    if (NetworkGameManager* manager = NetworkGameManager::Instance.Get()) {
        manager->LoadLevelForAll(loadlevel);
    }
}

void NetworkUIHandler::showNickName(const std::string& nick, bool connected) {
    if (engine::ui::Text* text = nicknameText.Get()) {
        text->SetText(NoticeText(nick, connected));
    }
    StartSequence(Notice());
}

engine::Sequence NetworkUIHandler::Notice() {
    if (engine::ui::Text* text = nicknameText.Get()) {
        text->SetEnabled(true);
    }
    co_await engine::WaitSeconds{kNoticeSeconds};
    if (engine::ui::Text* text = nicknameText.Get()) {
        text->SetEnabled(false);
    }
}

} // namespace game::online
