/*
 * Registers the online components with the engine's component registry through a single call. The
 * feature headers are gathered here, so the code that calls RegisterMultiplayerTypes does not need
 * to include them. RegisterComponent is a template over the concrete class, which is why the full
 * definitions are included.
 */
#include "game/multiplayer/MultiplayerTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/multiplayer/ChangeRegion.h"
#include "game/multiplayer/Chat.h"
#include "game/multiplayer/ChatHandler.h"
#include "game/multiplayer/CreateRoom.h"
#include "game/multiplayer/LobbyCanvas.h"
#include "game/multiplayer/LobbyNetwork.h"
#include "game/multiplayer/MenuNetwork.h"
#include "game/multiplayer/NetworkControl.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkMenuLogic.h"
#include "game/multiplayer/NetworkPlayer.h"
#include "game/multiplayer/NetworkUIHandler.h"
#include "game/multiplayer/PlayerListing.h"
#include "game/multiplayer/RoomLayoutGroup.h"
#include "game/multiplayer/RoomListing.h"

namespace game {

// A new online component needs its header above and a line of its own here. The using directive
// sits inside the function, so the online names do not spill into the rest of namespace game.
void RegisterMultiplayerTypes() {
    using namespace online;
    engine::RegisterComponent<NetworkMenuLogic>();
    engine::RegisterComponent<LobbyNetwork>();
    engine::RegisterComponent<ChangeRegion>();
    engine::RegisterComponent<MenuNetwork>();
    engine::RegisterComponent<CreateRoom>();
    engine::RegisterComponent<RoomLayoutGroup>();
    engine::RegisterComponent<RoomListing>();
    engine::RegisterComponent<LobbyCanvas>();
    engine::RegisterComponent<PlayerListing>();
    engine::RegisterComponent<NetworkControl>();
    engine::RegisterComponent<NetworkGameManager>();
    engine::RegisterComponent<NetworkPlayer>();
    engine::RegisterComponent<NetworkUIHandler>();
    engine::RegisterComponent<ChatHandler>();
    engine::RegisterComponent<ChatInput>();
    engine::RegisterComponent<ChatNotify>();
}

} // namespace game
