#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace game::online {

// One entry of the lobby's room list. A protected room shows the lock; its
// password never reaches the lobby (the server sends a marker), so the
// typed password goes with the join and the server checks it.
class RoomListing final : public engine::Component {
    PARKOUR_COMPONENT(RoomListing, engine::Component)

public:
    engine::Handle<engine::ui::Text> _roomName;
    engine::Handle<engine::ui::Text> _mapName;
    engine::Handle<engine::ui::Text> playersCount;
    engine::Handle<engine::ui::Image> locked;
    std::string RoomName;
    std::string MapName;
    int PlayerCount = 0;
    bool Updated = false;
    bool b_locked = false;
    // The lobby's lock marker of a protected room (never its password).
    std::string passwordRoom;

    static void Reflect(engine::reflect::TypeBuilder<RoomListing>& type);

    void SetRoomNameText(std::string_view text, std::string_view mapName, int curPlayer,
                         int maxPlayers);
    // pass is the lobby's marker of a protected room, never the password.
    void SetRoomPasswored(std::string_view pass);
    void PressJoin();
    // Joins with the typed password; the server refuses a wrong one and the
    // lobby shows the password error.
    void EnterPassword(std::string_view password);

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    engine::ScopedConnection m_Connection;
    engine::ScopedConnection m_LobbyHook;
};

} // namespace game::online
