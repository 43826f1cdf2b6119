#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game::online {

class PlayerListing;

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
    // The in-room menu's player list: an inactive entry carrying a
    // PlayerListing, copied once per player of the room, one row apart.
    engine::Handle<engine::GameObject> playerList;
    float rowHeight = 56.0f;

    static constexpr float kNoticeSeconds = 3.0f;
    static constexpr const char* kLevelNotReady = "This level is not ready yet.";

    static void Reflect(engine::reflect::TypeBuilder<NetworkUIHandler>& type);

    void ToggleMenu();
    void LeaveRoom();
    void LoadNextLevel();
    void showNickName(const std::string& nick, bool connected);
    // One entry per player of the room, in join order; run when it starts
    // and whenever a player comes or goes.
    void RefreshPlayers();
    size_t PlayerEntryCount() const { return m_Players.size(); }
    PlayerListing* PlayerEntry(size_t i) const;
    // The level change is the master's: shown to whoever is the master now.
    void ShowMasterControls();

private:
    void Start() override;
    engine::Sequence Notice();

    std::vector<engine::Handle<PlayerListing>> m_Players;
};

} // namespace game::online
