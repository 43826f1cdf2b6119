#pragma once

#include "netservice/NetworkClient.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game::online {

// The game's one link to the room service. It outlives scene changes (a
// room's level replaces the menu and back); the first panel entry makes it
// from the address the app's resolver gives (the embedded server or
// --server). Main thread only.
namespace NetworkSession {

// The client, made on first use; nullptr (logged) when no room service can
// be found.
netservice::NetworkClient* Client();
// The client if one was made, without making one.
netservice::NetworkClient* Existing();
// Puts a ready client in place (tests, other transports) and wires its
// scene loader; replaces any previous one.
void Install(std::unique_ptr<netservice::NetworkClient> client);
// Drops the client (the app on its way out, tests).
void Shutdown();
// Polls and dispatches once per frame, however many components call it.
void Service();
// The clock Service() hands the client (tests run a simulated server);
// empty goes back to the client's own clock.
void UseClock(std::function<double()> clock);

// True when scene is in the build list and made on this device: a room
// must never move to a level a player cannot load.
bool LevelMade(std::string_view scene);

// A message for the menu after the room service was lost; taken once.
void SetNotice(std::string notice);
std::string TakeNotice();

} // namespace NetworkSession
} // namespace game::online
