/*
 * Fills one row of the in-room player list from a room player.
 */
#include "game/multiplayer/PlayerListing.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/multiplayer/OnlineRules.h"

namespace game::online {

void PlayerListing::Reflect(engine::reflect::TypeBuilder<PlayerListing>& type) {
    type.Field("_playerName", &PlayerListing::_playerName);
}

void PlayerListing::ApplyRoomPlayer(const netservice::NetPlayer& player) {
    // The copy keeps the nickname as received; only the label gets the name cut to kMaxNickname
    // bytes and then cleaned.
    RoomPlayer = player;
    if (engine::ui::Text* label = _playerName.Get()) {
        label->SetText(SanitizeChatLine(CutUtf8(player.nickName, kMaxNickname)));
    }
}

} // namespace game::online
