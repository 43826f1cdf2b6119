/*
 * Keeps rooms in a map of lobbies, each a map by room name. A room must be reserved before it can
 * be published, and is listed only once published and visible. Removing it frees the name.
 */
#include "server/LobbyDirectory.h"

namespace server {

bool InMemoryLobbyDirectory::Reserve(const std::string& lobby, const std::string& room,
                                     int process) {
    // Creates the lobby on first use; a new lobby has no rooms, so the insert below follows and
    // none is left empty.
    auto& rooms = m_Lobbies[lobby];
    if (rooms.contains(room)) {
        return false;
    }
    rooms[room].process = process;
    return true;
}

void InMemoryLobbyDirectory::Publish(const std::string& lobby,
                                     const netservice::RoomInfo& listing) {
    auto lobbyIt = m_Lobbies.find(lobby);
    if (lobbyIt == m_Lobbies.end()) {
        return;
    }
    auto it = lobbyIt->second.find(listing.name);
    if (it == lobbyIt->second.end()) {
        return; // never reserved: not ours to list
    }
    // Replaces the whole earlier listing; the owning process stays as reserved.
    it->second.listing = listing;
    it->second.published = true;
}

void InMemoryLobbyDirectory::Remove(const std::string& lobby, const std::string& room) {
    auto lobbyIt = m_Lobbies.find(lobby);
    if (lobbyIt == m_Lobbies.end()) {
        return;
    }
    lobbyIt->second.erase(room);
    // Dropping the empty lobby keeps the map from growing with every lobby name once used.
    if (lobbyIt->second.empty()) {
        m_Lobbies.erase(lobbyIt);
    }
}

// Answers for reserved rooms that are not yet published, too.
std::optional<int> InMemoryLobbyDirectory::Owner(const std::string& lobby,
                                                 const std::string& room) const {
    auto lobbyIt = m_Lobbies.find(lobby);
    if (lobbyIt == m_Lobbies.end()) {
        return std::nullopt;
    }
    auto it = lobbyIt->second.find(room);
    if (it == lobbyIt->second.end()) {
        return std::nullopt;
    }
    return it->second.process;
}

void InMemoryLobbyDirectory::List(const std::string& lobby,
                                  std::vector<netservice::RoomInfo>& out) const {
    out.clear();
    auto lobbyIt = m_Lobbies.find(lobby);
    if (lobbyIt == m_Lobbies.end()) {
        return;
    }
    for (const auto& [name, entry] : lobbyIt->second) {
        if (entry.published && entry.listing.visible) {
            out.push_back(entry.listing);
        }
    }
}

} // namespace server
