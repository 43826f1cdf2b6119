/*
 * Keeps the lobby's rows in step with the client's room list. The component listens to the client,
 * and both the list callback and the parameterless Refresh() end in Refresh(rooms), which updates
 * or creates rows, removes those not touched and stacks the rest. The link between these steps is
 * RoomListing::Updated, set by SetRoomNameText() and cleared in the removal pass. A list handed in
 * must therefore be the full one, since a room missing from it loses its row.
 */
#include "game/multiplayer/RoomLayoutGroup.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiRect.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"
#include "game/multiplayer/RoomListing.h"

#include <algorithm>

namespace game::online {
namespace {

// A missing key, a value that is not a string or properties that are not an object all give an
// empty string, so get() is not called on a wrong type, which would throw.
std::string StringProperty(const nlohmann::json& properties, std::string_view key) {
    if (!properties.is_object()) {
        return {};
    }
    const auto it = properties.find(key);
    return it != properties.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

} // namespace

void RoomLayoutGroup::Reflect(engine::reflect::TypeBuilder<RoomLayoutGroup>& type) {
    type.Field("roomList", &RoomLayoutGroup::roomList)
        .Field("rowHeight", &RoomLayoutGroup::rowHeight);
}

// Start(), OnEnable() and Refresh() can each be the first to find a client; m_Listening keeps them
// from adding this listener twice.
void RoomLayoutGroup::Start() {
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        client->AddListener(this);
        m_Listening = true;
    }
    Refresh();
}

// The link may be made after this panel first started (the panel entry
// makes it); a later showing picks it up.
void RoomLayoutGroup::OnEnable() {
    if (!m_Listening) {
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            client->AddListener(this);
            m_Listening = true;
        }
    }
}

void RoomLayoutGroup::OnDestroy() {
    // The client was given a bare pointer to this component, so it has to be withdrawn before the
    // component goes.
    if (m_Listening) {
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            client->RemoveListener(this);
        }
    }
}

void RoomLayoutGroup::OnRoomListUpdate(const std::vector<netservice::RoomInfo>& rooms) {
    Refresh(rooms);
}

void RoomLayoutGroup::Refresh() {
    netservice::NetworkClient* client = NetworkSession::Existing();
    if (client == nullptr) {
        return;
    }
    if (!m_Listening) {
        client->AddListener(this);
        m_Listening = true;
    }
    // Outside the lobby the rows stay as they were.
    if (client->InLobby()) {
        Refresh(client->RoomList());
    }
}

// The room name is the key that ties a row to a room; dead handles are skipped.
RoomListing* RoomLayoutGroup::Find(const std::string& name) const {
    for (const auto& handle : _roomListingButtons) {
        if (RoomListing* entry = handle.Get(); entry != nullptr && entry->RoomName == name) {
            return entry;
        }
    }
    return nullptr;
}

void RoomLayoutGroup::Refresh(const std::vector<netservice::RoomInfo>& rooms) {
    for (const netservice::RoomInfo& room : rooms) {
        RoomListing* entry = Find(room.name);
        if (entry == nullptr) {
            engine::GameObject* templ = roomList.Get();
            // This test holds for new rows only. A room at 4/4 gets no row, but one that had a row
            // at 3/4 keeps it and shows 4/4.
            if (!room.visible || room.playerCount >= room.maxPlayers || templ == nullptr) {
                continue;
            }
            engine::GameObject* made = engine::Instantiate(*templ, GetTransform());
            if (made == nullptr || (entry = made->GetComponent<RoomListing>()) == nullptr) {
                continue;
            }
            made->SetActive(true);
            _roomListingButtons.emplace_back(entry);
        }
        // Also marks the row as Updated, which saves it from the removal below.
        entry->SetRoomNameText(room.name, StringProperty(room.properties, kMapKey),
                               room.playerCount, room.maxPlayers);
        const std::string password = StringProperty(room.properties, kPasswordKey);
        if (!password.empty()) {
            entry->SetRoomPasswored(password);
        }
    }
    // The predicate has side effects, which works because remove_if applies it exactly once to
    // each element. With rows A, B, C and a list of A and C, B is destroyed while A and C have
    // their marks cleared for the next pass.
    auto stale = std::remove_if(_roomListingButtons.begin(), _roomListingButtons.end(),
                                [](const engine::Handle<RoomListing>& handle) {
                                    RoomListing* entry = handle.Get();
                                    if (entry == nullptr) {
                                        return true;
                                    }
                                    if (entry->Updated) {
                                        entry->Updated = false;
                                        return false;
                                    }
                                    engine::Object::Destroy(entry->GetGameObject());
                                    return true;
                                });
    _roomListingButtons.erase(stale, _roomListingButtons.end());
    const engine::GameObject* templ = roomList.Get();
    const auto* origin = templ != nullptr ? templ->GetComponent<engine::ui::UiRect>() : nullptr;
    if (origin == nullptr) {
        return;
    }
    // Rows keep the order they were made in, not the list's order, and close up when one goes.
    // With rowHeight 72 they sit 0, 72 and 144 below the template.
    float row = 0.0f;
    for (const auto& handle : _roomListingButtons) {
        // Get() is not checked because dead handles were erased above.
        if (auto* place = handle.Get()->GetComponent<engine::ui::UiRect>()) {
            engine::Vector2 at = origin->GetLayout().anchoredPosition;
            at.y -= row;
            place->SetAnchoredPosition(at);
        }
        // Outside the if, so a row without a UiRect still takes up a place.
        row += rowHeight;
    }
}

} // namespace game::online
