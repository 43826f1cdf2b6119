#pragma once

#include "netservice/NetTypes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Which rooms exist in a lobby (one per region and game version) and which
// server process holds each. Today one process holds all and the directory is
// in memory; docs/networking.md plans a shared store behind this interface.
class LobbyDirectory {
public:
    virtual ~LobbyDirectory() = default;

    // Claims a room name for a process; false when the name is taken.
    virtual bool Reserve(const std::string& lobby, const std::string& room, int process) = 0;
    // The listing as the lobby shows it (lobby-visible properties only).
    virtual void Publish(const std::string& lobby, const netservice::RoomInfo& listing) = 0;
    virtual void Remove(const std::string& lobby, const std::string& room) = 0;
    // The process that holds a room, for a join by redirect.
    virtual std::optional<int> Owner(const std::string& lobby, const std::string& room) const = 0;
    // Visible rooms of a lobby in name order; out is cleared first.
    virtual void List(const std::string& lobby, std::vector<netservice::RoomInfo>& out) const = 0;
};

class InMemoryLobbyDirectory final : public LobbyDirectory {
public:
    bool Reserve(const std::string& lobby, const std::string& room, int process) override;
    void Publish(const std::string& lobby, const netservice::RoomInfo& listing) override;
    void Remove(const std::string& lobby, const std::string& room) override;
    std::optional<int> Owner(const std::string& lobby, const std::string& room) const override;
    void List(const std::string& lobby, std::vector<netservice::RoomInfo>& out) const override;

private:
    struct Entry {
        int process = 0;
        bool published = false;
        netservice::RoomInfo listing;
    };
    std::map<std::string, std::map<std::string, Entry>> m_Lobbies;
};

} // namespace server
