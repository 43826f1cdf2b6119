/*
 * Builds a JSON snapshot of the online session from two sources: the network client that already
 * exists, and the NetworkPlayer components found in the scene. Without a client the result is JSON
 * null rather than an object, so callers test for null before they index it.
 */
#include "app/run/RoomState.h"

#include "engine/scene/GameObject.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkPlayer.h"
#include "game/multiplayer/NetworkSession.h"

#include <vector>

namespace app {

namespace {
// An actor the client does not know gives JSON null, so a body whose owner is not found still gets
// its entry.
nlohmann::json Nick(const netservice::NetworkClient& client, int actor) {
    const netservice::NetPlayer* player = client.FindPlayer(actor);
    return player != nullptr ? nlohmann::json(player->nickName) : nlohmann::json();
}
} // namespace

nlohmann::json RoomState() {
    const netservice::NetworkClient* client = game::online::NetworkSession::Existing();
    if (client == nullptr) {
        return nullptr;
    }
    nlohmann::json state;
    state["connected"] = client->IsConnected();
    state["inLobby"] = client->InLobby();
    state["room"] = client->InRoom() ? nlohmann::json(client->CurrentRoom().name) : nullptr;
    state["master"] = client->InRoom() ? Nick(*client, client->MasterActor()) : nullptr;
    nlohmann::json players = nlohmann::json::array();
    for (const netservice::NetPlayer& player : client->Players()) {
        players.push_back(player.nickName);
    }
    state["players"] = std::move(players);

    // Without a manager or a spawn point this keeps its default-constructed value, and "fromSpawn"
    // is then measured from there.
    engine::Vector3 spawn;
    if (const game::online::NetworkGameManager* manager =
            game::online::NetworkGameManager::Instance.Get()) {
        if (const engine::Transform* point = manager->spawnpoint.Get()) {
            spawn = point->GetPosition();
        }
    }
    std::vector<game::online::NetworkPlayer*> found;
    engine::GameObject::FindObjectsOfType(found);
    nlohmann::json bodies = nlohmann::json::array();
    for (const game::online::NetworkPlayer* body : found) {
        const engine::Vector3 p = body->GetTransform()->GetPosition();
        // Braced pairs that start with a string become a JSON object, while the three floats of
        // "position" become an array.
        bodies.push_back({{"player", Nick(*client, body->OwnerActor())},
                          {"mine", body->IsMine()},
                          {"skin", body->ShownSkin()},
                          {"position", {p.x, p.y, p.z}},
                          {"fromSpawn", (p - spawn).Magnitude()}});
    }
    state["bodies"] = std::move(bodies);
    return state;
}

} // namespace app
