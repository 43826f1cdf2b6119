/*
 * Carries chat lines between the room and the local HUD. Bind ties the handler to its player and
 * subscribes to room events; SendMsg raises a chat event for the others, and OnEvent checks,
 * cleans and passes on what arrives. Every bound handler may hear the same event, so the IsLocal
 * test decides which one acts on it.
 */
#include "game/multiplayer/ChatHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/multiplayer/Chat.h"
#include "game/multiplayer/NetworkPlayer.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"

namespace game::online {

void ChatHandler::Reflect(engine::reflect::TypeBuilder<ChatHandler>& type) {
    type.Field("chat", &ChatHandler::chat).Field("notify", &ChatHandler::notify);
}

void ChatHandler::Bind(NetworkPlayer* player) {
    m_Player = player;
    netservice::NetworkClient* client = NetworkSession::Existing();
    // An id of 0 means not subscribed. Binding again replaces the player but adds no second
    // subscription, which would show each line twice.
    if (client != nullptr && m_HandlerId == 0) {
        m_HandlerId =
            client->AddEventHandler([this](const netservice::RoomEvent& e) { OnEvent(e); });
    }
}

bool ChatHandler::IsLocal() const {
    const NetworkPlayer* player = m_Player.Get();
    return player != nullptr && player->IsMine();
}

void ChatHandler::OnDestroy() {
    if (m_HandlerId != 0) {
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            // The callback captures this, so it has to be removed before the component goes away.
            client->RemoveEventHandler(m_HandlerId);
        }
        m_HandlerId = 0;
    }
}

void ChatHandler::SendMsg(const std::string& msg) {
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        // The text travels as a one-element array, the shape OnEvent expects: "hi" is sent as
        // ["hi"].
        client->RaiseEvent(static_cast<uint8_t>(kChatEventCode), nlohmann::json::array({msg}), true,
                           netservice::ReceiverGroup::Others);
    }
}

void ChatHandler::OnEvent(const netservice::RoomEvent& event) {
    // Testing for the local player before the content also keeps the warning below from being
    // logged by every player's handler.
    if (event.code != kChatEventCode || !IsLocal()) {
        return;
    }
    // The content comes from another machine, so its shape is checked before it is read: ["hi"]
    // passes, while "hi", [] and [5] are dropped. The empty test must precede the access to
    // element 0.
    if (!event.content.is_array() || event.content.empty() || !event.content[0].is_string()) {
        // One warning per handler, whoever the sender is, so repeated bad events cannot flood the
        // log.
        if (!m_Warned) {
            m_Warned = true;
            engine::Debug::LogFormat("multiplayer: player {} sent a chat line that is not text",
                                     event.senderActor);
        }
        return;
    }
    // Whatever the sender's game did, the line is shown without markup.
    SubmitToBox(SanitizeChatLine(event.content[0].get_ref<const std::string&>()));
}

void ChatHandler::SubmitToBox(std::string_view text) {
    // Callers can reach this method without going through OnEvent, so the test is made here too.
    if (!IsLocal()) {
        return;
    }
    engine::Debug::LogFormat("chat: {}", text);
    ChatInput* input = chat.Get() != nullptr ? chat.Get() : ChatInput::Instance.Get();
    if (input != nullptr) {
        input->AddLine(text);
    }
    ChatNotify* button = notify.Get() != nullptr ? notify.Get() : ChatNotify::Instance.Get();
    if (button != nullptr) {
        button->ChangeColorSend();
    }
}

} // namespace game::online
