#pragma once

#include "netservice/NetStream.h"
#include "netservice/NetTypes.h"

#include <string>
#include <vector>

namespace netservice {

// The client's notifications. Every hook runs on the main thread inside
// NetworkClient::Service(); a hook may call the client, and may remove any
// listener (itself included) from it.
class NetworkListener {
public:
    // The handshake stands, after a connection and again after leaving a room.
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    // The lobby's rooms changed; also right after OnJoinedLobby.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreateRoomFailed(JoinError /*error*/, const std::string& /*message*/) {}
    // A join the server refused: full, closed, gone or a wrong password.
    virtual void OnJoinRoomFailed(JoinError /*error*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const NetPlayer& /*player*/) {}
    virtual void OnPlayerLeftRoom(const NetPlayer& /*player*/) {}
    virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    virtual void OnPlayerPropertiesUpdate(const NetPlayer& /*player*/) {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}

protected:
    ~NetworkListener() = default;
};

// The observed stream of one network view. OnSerialize runs inside Service():
// writing on the owner's copy at the serialisation rate, reading on the
// others' copies when a stream arrives.
class ViewObserver {
public:
    virtual void OnSerialize(NetStream& stream) = 0;

protected:
    ~ViewObserver() = default;
};

} // namespace netservice
