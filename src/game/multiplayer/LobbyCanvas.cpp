/*
 * Gives room entries a way to the lobby panel and its room list. FindLobbyCanvas goes from the
 * menu's canvas manager to the panel object and then to its component, returning null at the first
 * missing step.
 */
#include "game/multiplayer/LobbyCanvas.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/menu/MenuPanels.h"
#include "game/multiplayer/RoomLayoutGroup.h"

namespace game::online {

void LobbyCanvas::Reflect(engine::reflect::TypeBuilder<LobbyCanvas>& type) {
    type.Field("_roomLayoutGroup", &LobbyCanvas::_roomLayoutGroup);
}

// Can be null when the handle is unset, so callers must check.
RoomLayoutGroup* LobbyCanvas::RoomLayoutGroup() const {
    return _roomLayoutGroup.Get();
}

void LobbyCanvas::OnClickJoinRoom(std::string_view /*roomName*/) {}

LobbyCanvas* FindLobbyCanvas() {
    const MainCanvasManage* manage = MainCanvasManage::Instance.Get();
    engine::GameObject* panel = manage != nullptr ? manage->LobbyCanvas() : nullptr;
    return panel != nullptr ? panel->GetComponent<LobbyCanvas>() : nullptr;
}

} // namespace game::online
