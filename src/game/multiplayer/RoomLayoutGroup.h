#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "netservice/NetworkListener.h"

#include <vector>

namespace game::online {

class RoomListing;

// The lobby's room list on screen: follows the service's list, one entry
// per room, new entries only for visible rooms with a free place; an entry
// whose room is gone goes at the next update.
class RoomLayoutGroup final : public engine::Component, private netservice::NetworkListener {
    PARKOUR_COMPONENT(RoomLayoutGroup, engine::Component)

public:
    engine::Handle<engine::GameObject> roomList; // the entry template
    std::vector<engine::Handle<RoomListing>> _roomListingButtons;
    // Entries stack downwards from the template's place, one row apart.
    float rowHeight = 72.0f;

    static void Reflect(engine::reflect::TypeBuilder<RoomLayoutGroup>& type);

    void Refresh();
    void Refresh(const std::vector<netservice::RoomInfo>& rooms);

private:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnRoomListUpdate(const std::vector<netservice::RoomInfo>& rooms) override;

    RoomListing* Find(const std::string& name) const;

    bool m_Listening = false;
};

} // namespace game::online
