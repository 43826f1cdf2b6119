#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::online {

// The local player's in-room HUD: join and leave notices, the in-room
// menu, leaving, and the master's level change for everyone.
class NetworkUIHandler final : public engine::Component {
    PARKOUR_COMPONENT(NetworkUIHandler, engine::Component)

public:
    static engine::Handle<NetworkUIHandler> Instance;
    engine::Handle<engine::GameObject> Menu;
    engine::Handle<engine::GameObject> UI;
    engine::Handle<engine::GameObject> LoadScreen;
    engine::Handle<engine::GameObject> ChangeMap;
    engine::Handle<engine::ui::Text> nicknameText;
    engine::Handle<engine::ui::PopupList> popupList;
    std::string loadlevel = "level1";

    static constexpr float kNoticeSeconds = 3.0f;

    static void Reflect(engine::reflect::TypeBuilder<NetworkUIHandler>& type);

    void ToggleMenu();
    void LeaveRoom();
    void LoadNextLevel();
    void showNickName(const std::string& nick, bool connected);

private:
    void Start() override;
    engine::Sequence Notice();
};

} // namespace game::online
