#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "netservice/NetTypes.h"

#include <string>
#include <string_view>

namespace game::online {

class ChatInput;
class ChatNotify;
class NetworkPlayer;

// On every networked player: sends the local player's lines and hands the
// lines it hears to the local log. Only the local player's handler shows a
// line, so each line is shown once.
class ChatHandler final : public engine::Component {
    PARKOUR_COMPONENT(ChatHandler, engine::Component)

public:
    // The local HUD's chat log and chat button (in the player template).
    // They are reached even while the chat box was never opened; unset,
    // the current HUD's are used.
    engine::Handle<ChatInput> chat;
    engine::Handle<ChatNotify> notify;

    static void Reflect(engine::reflect::TypeBuilder<ChatHandler>& type);

    void Bind(NetworkPlayer* player);
    void SendMsg(const std::string& msg);
    void SubmitToBox(std::string_view text);
    bool IsLocal() const;

private:
    void OnDestroy() override;
    void OnEvent(const netservice::RoomEvent& event);

    engine::Handle<NetworkPlayer> m_Player;
    int m_HandlerId = 0;
    bool m_Warned = false;
};

} // namespace game::online
