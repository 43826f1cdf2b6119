#pragma once

#include "netservice/NetTypes.h"
#include "netservice/WireMessages.h"

#include <map>
#include <string>
#include <vector>

namespace server {

// What one lobby's members have been told about its rooms, and the RoomList
// messages that bring them up to date: only the rooms added, changed or
// removed since the last update, at most kRoomsPerListMessage of each per
// message. A new member gets the same picture in full ("reset" on the
// first page), so every member holds the same list between updates.
class LobbyFeed {
public:
    // Compares the listing with what was told and appends the messages that
    // tell the difference (none when nothing changed); remembers the listing.
    void Update(const std::vector<netservice::RoomInfo>& listing,
                std::vector<netservice::wire::RoomList>& out);
    // The list as told so far, for a member who has just arrived.
    void FullList(std::vector<netservice::wire::RoomList>& out) const;
    size_t Size() const { return m_Told.size(); }

private:
    std::map<std::string, netservice::RoomInfo> m_Told;
};

} // namespace server
