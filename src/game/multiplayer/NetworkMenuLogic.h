#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::online {

// The multiplayer panel's entry: game mode, nickname, first-entry keys and
// the achievements button. Sits with LobbyNetwork, which it enables.
class NetworkMenuLogic final : public engine::Component {
    PARKOUR_COMPONENT(NetworkMenuLogic, engine::Component)

public:
    engine::Handle<engine::GameObject> mpMenu;
    engine::Handle<engine::GameObject> sMenu;
    engine::Handle<engine::GameObject> connectWindow;
    engine::Handle<engine::GameObject> nicknamePanel;
    engine::Handle<engine::ui::Text> playerName;
    engine::Handle<engine::ui::Image> playerIcon;
    // Shown when the room service was lost on the way back to the menu.
    engine::Handle<engine::ui::Text> noticeText;
    std::string nickName = "Player";

    static void Reflect(engine::reflect::TypeBuilder<NetworkMenuLogic>& type);

    void OpenMPTabs() { OpenMultiplayer(); }
    void OpenMultiplayer();
    void AcceptPlayerNickname(engine::ui::InputField* field);
    void AcceptPlayerNickname(std::string_view text);
    void OpenAchiv();

private:
    void Start() override;
};

} // namespace game::online
