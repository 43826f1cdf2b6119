#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "netservice/NetTypes.h"

namespace game::online {

// One player of the room in the in-room menu's player list.
class PlayerListing final : public engine::Component {
    PARKOUR_COMPONENT(PlayerListing, engine::Component)

public:
    netservice::NetPlayer RoomPlayer;
    engine::Handle<engine::ui::Text> _playerName;

    static void Reflect(engine::reflect::TypeBuilder<PlayerListing>& type);

    // Shows the player's nickname, without control characters or markup
    // whatever the peer's game sent.
    void ApplyRoomPlayer(const netservice::NetPlayer& player);
};

} // namespace game::online
