#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string_view>

namespace game::online {

class RoomLayoutGroup;

// The lobby panel that holds the room list; room entries reach it through
// MainCanvasManage.
class LobbyCanvas final : public engine::Component {
    PARKOUR_COMPONENT(LobbyCanvas, engine::Component)

public:
    engine::Handle<online::RoomLayoutGroup> _roomLayoutGroup;

    static void Reflect(engine::reflect::TypeBuilder<LobbyCanvas>& type);

    online::RoomLayoutGroup* RoomLayoutGroup() const;

    // Each room entry's button calls this with its room name. The join
    // itself is the entry's own; the panel only hears of it.
    void OnClickJoinRoom(std::string_view roomName);
};

// The lobby panel of the running menu, or null (no menu, no panel, or a
// panel object without a LobbyCanvas).
LobbyCanvas* FindLobbyCanvas();

} // namespace game::online
