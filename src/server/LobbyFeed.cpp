#include "server/LobbyFeed.h"

#include "netservice/Message.h"

#include <set>

namespace server {

using netservice::RoomInfo;
using netservice::wire::RoomList;

namespace {

// A page at its fullest (entries of the longest name and property table, and
// as many removals) fits what the client decodes, with room to spare.
constexpr size_t kEntryBytes = netservice::kMaxNameBytes + netservice::kMaxPropertyBytes + 64;
static_assert(netservice::kRoomsPerListMessage * (kEntryBytes + netservice::kMaxNameBytes + 8) <=
              netservice::kMaxServerMessageBytes / 2);

bool Same(const RoomInfo& a, const RoomInfo& b) {
    return a.visible == b.visible && a.open == b.open && a.playerCount == b.playerCount &&
           a.maxPlayers == b.maxPlayers && a.properties == b.properties;
}

// Fills pages in order; a new page starts when the list it adds to is full.
class Pager {
public:
    Pager(std::vector<RoomList>& out, bool reset) : m_Out(out), m_Reset(reset) {}
    void Room(const RoomInfo& info) {
        Page(m_Started && m_Out.back().rooms.size() >= netservice::kRoomsPerListMessage)
            .rooms.push_back(info);
    }
    void Gone(const std::string& name) {
        Page(m_Started && m_Out.back().gone.size() >= netservice::kRoomsPerListMessage)
            .gone.push_back(name);
    }
    void Finish() {
        if (m_Reset && !m_Started) {
            Page(false); // an empty lobby is news to a new member too
        }
    }

private:
    RoomList& Page(bool full) {
        if (!m_Started || full) {
            m_Out.emplace_back();
            m_Out.back().reset = m_Reset && !m_Started;
            m_Started = true;
        }
        return m_Out.back();
    }

    std::vector<RoomList>& m_Out;
    bool m_Reset;
    bool m_Started = false;
};

} // namespace

void LobbyFeed::Update(const std::vector<RoomInfo>& listing, std::vector<RoomList>& out) {
    Pager pager(out, false);
    std::set<std::string> seen;
    for (const RoomInfo& info : listing) {
        seen.insert(info.name);
        auto it = m_Told.find(info.name);
        if (it == m_Told.end()) {
            m_Told.emplace(info.name, info);
            pager.Room(info);
        } else if (!Same(it->second, info)) {
            it->second = info;
            pager.Room(info);
        }
    }
    for (auto it = m_Told.begin(); it != m_Told.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        pager.Gone(it->first);
        it = m_Told.erase(it);
    }
    pager.Finish();
}

void LobbyFeed::FullList(std::vector<RoomList>& out) const {
    Pager pager(out, true);
    for (const auto& [name, info] : m_Told) {
        pager.Room(info);
    }
    pager.Finish();
}

} // namespace server
