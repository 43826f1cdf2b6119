/*
 * Wraps a network client for tests and turns the callbacks it makes into a searchable log of short
 * lines. The constructor hooks the object up as listener and as handler for calls, events, objects
 * and level loads. The callbacks then run while a test services the client, and they append to the
 * log in arrival order. Tests compare those lines through Saw and IndexOf, or look into the stored
 * payloads where a line is too coarse.
 */
#pragma once

#include "netservice/NetworkClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

// Records what a client is told, as short lines ("joined", "entered 2", ...),
// plus the calls, events, objects and level loads it receives.
struct TestClient : netservice::NetworkListener {
    // The handlers and the listener entry keep this object's address, so it must stay where it was
    // built. Hold it by pointer rather than moving it.
    explicit TestClient(std::unique_ptr<netservice::ClientTransport> transport,
                        netservice::ClientSettings settings = {}) {
        net = std::make_unique<netservice::NetworkClient>(std::move(transport), settings);
        net->AddListener(this);
        net->SetAutomaticallySyncScene(true);
        net->SetRpcHandler([this](const netservice::RpcCall& c) {
            rpcs.push_back(c);
            Note(fmt::format("rpc {} from {}", c.method, c.senderActor));
        });
        net->AddEventHandler([this](const netservice::RoomEvent& e) {
            events.push_back(e);
            Note(fmt::format("event {} from {}", e.code, e.senderActor));
        });
        net->SetInstantiateHandler([this](const netservice::InstantiateInfo& i) {
            made.push_back(i);
            Note(fmt::format("made {} view {}", i.templateName, i.viewId));
        });
        net->SetDestroyHandler([this](int viewId) { Note(fmt::format("destroyed {}", viewId)); });
        net->SetSceneLoader([this](const netservice::SceneRef& s) {
            loads.push_back(s);
            // A scene reference holds a string or an int, and both end up as text: level 3 logs
            // "load 3".
            Note("load " + (std::holds_alternative<std::string>(s)
                                ? std::get<std::string>(s)
                                : std::to_string(std::get<int>(s))));
            // Without this the client would go on holding room traffic after a load. A test that
            // wants to observe the hold clears the flag before the load arrives.
            if (resumeAfterLoad) {
                net->SetMessageQueueRunning(true);
            }
        });
    }

    void Note(std::string line) { log.push_back(std::move(line)); }
    bool Saw(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // Index of a line in the log, or -1.
    int IndexOf(const std::string& line) const {
        // A line logged twice gives its first position, so comparing two results compares first
        // occurrences.
        const auto it = std::find(log.begin(), log.end(), line);
        return it == log.end() ? -1 : static_cast<int>(it - log.begin());
    }

    void OnConnectedToMaster() override { Note("master"); }
    void OnJoinedLobby() override { Note("lobby"); }
    void OnRoomListUpdate(const std::vector<netservice::RoomInfo>& list) override {
        rooms = list;
        Note("rooms");
    }
    void OnJoinedRoom() override { Note("joined"); }
    // The error is logged as its number and the message text is dropped, so tests do not depend on
    // its wording.
    void OnCreateRoomFailed(netservice::JoinError e, const std::string&) override {
        Note(fmt::format("create failed {}", static_cast<int>(e)));
    }
    void OnJoinRoomFailed(netservice::JoinError e, const std::string&) override {
        Note(fmt::format("join failed {}", static_cast<int>(e)));
    }
    void OnLeftRoom() override { Note("left"); }
    void OnPlayerEnteredRoom(const netservice::NetPlayer& p) override {
        Note(fmt::format("entered {}", p.actorNumber));
    }
    void OnPlayerLeftRoom(const netservice::NetPlayer& p) override {
        Note(fmt::format("gone {}", p.actorNumber));
    }
    void OnMasterClientSwitched(const netservice::NetPlayer& p) override {
        Note(fmt::format("new master {}", p.actorNumber));
    }
    void OnDisconnected(netservice::DisconnectCause cause) override {
        Note(std::string("disconnected ") + netservice::ToString(cause));
    }

    // The result points into rooms, so it is good only until the next room list replaces that
    // vector. It is null when no entry has the name.
    const netservice::RoomInfo* ListedRoom(const std::string& name) const {
        for (const auto& r : rooms) {
            if (r.name == name) {
                return &r;
            }
        }
        return nullptr;
    }

    std::unique_ptr<netservice::NetworkClient> net;
    std::vector<std::string> log;
    std::vector<netservice::RoomInfo> rooms;
    std::vector<netservice::RpcCall> rpcs;
    std::vector<netservice::RoomEvent> events;
    std::vector<netservice::InstantiateInfo> made;
    std::vector<netservice::SceneRef> loads;
    bool resumeAfterLoad = true;
};

// Options of a room as the game makes them: "Map" and "Password" shown in the lobby.
inline netservice::RoomOptions GameRoom(uint8_t maxPlayers, const std::string& password = {}) {
    netservice::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customProperties = {{"Map", "Roofs"}, {"Password", password}};
    o.lobbyProperties = {"Map", "Password"};
    return o;
}

} // namespace nettest
