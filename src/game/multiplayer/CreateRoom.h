#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "netservice/NetworkListener.h"

#include <string>

namespace game {
class ChangeSprite;
}

namespace game::online {

// The room creation panel, on its create button.
class CreateRoom final : public engine::Component, private netservice::NetworkListener {
    PARKOUR_COMPONENT(CreateRoom, engine::Component)

public:
    engine::Handle<engine::ui::Text> _roomName;
    engine::Handle<engine::ui::Text> _mapName;
    engine::Handle<engine::ui::InputField> field;
    engine::Handle<engine::ui::Text> placedGrey;
    // The map chooser; its choice is the room's level at creation.
    engine::Handle<ChangeSprite> mapChooser;
    // Wired when set: the maximum-players dropdown and the password input.
    engine::Handle<engine::ui::Dropdown> maxPlayersDrop;
    engine::Handle<engine::ui::InputField> passwordInput;
    // Shown instead of creating when the chosen map is not made yet.
    engine::Handle<engine::GameObject> notReady;
    std::string SceneNameGame = "level1";
    std::string password;
    bool locked = false;
    int maxPlayer = 5;
    std::string randomName;

    static void Reflect(engine::reflect::TypeBuilder<CreateRoom>& type);

    void OnClick_CreateRoom();
    void ChangeMaxPlayers(engine::ui::Dropdown* drop);
    void ChangeMaxPlayers(int entry);
    void SetPassword(std::string_view value) { password.assign(value); }
    void ChangePrivateStatus(engine::ui::InputField* input);

    // The options the create button sends (also read by tests).
    netservice::RoomOptions Options() const;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnJoinedRoom() override;
    void OnCreateRoomFailed(netservice::JoinError error, const std::string& message) override;

    void SetButton(bool interactable, std::string_view key);

    bool m_Listening = false;
    bool m_Creating = false;
    std::string m_Scene;
    engine::ScopedConnection m_DropLink;
    engine::ScopedConnection m_PasswordLink;
};

} // namespace game::online
