#pragma once

// The map keys of the wire messages, in one place: the decoder's field
// tables, the relay readers, the typed messages and the server all spell a
// key through these. Short, since every message carries them.
namespace netservice::key {

inline constexpr char kKind[] = "k";
inline constexpr char kSender[] = "s"; // the actor a relayed message came from
inline constexpr char kView[] = "view";
inline constexpr char kViews[] = "views";
inline constexpr char kMethod[] = "m";
inline constexpr char kTarget[] = "t";
inline constexpr char kArgs[] = "args";
inline constexpr char kCode[] = "code"; // an event's code
inline constexpr char kContent[] = "c"; // an event's content
inline constexpr char kReason[] = "c";  // a refusal's or failed join's code
inline constexpr char kReliable[] = "rel";
inline constexpr char kReceivers[] = "r";
inline constexpr char kData[] = "d"; // a stream's values
inline constexpr char kProtocol[] = "pv";
inline constexpr char kVersion[] = "ver";
inline constexpr char kRegion[] = "reg";
inline constexpr char kNick[] = "nick";
inline constexpr char kProps[] = "props";
inline constexpr char kClear[] = "clear";
inline constexpr char kName[] = "name";
inline constexpr char kVisible[] = "vis";
inline constexpr char kOpen[] = "open";
inline constexpr char kMaxPlayers[] = "max";
inline constexpr char kPlayerCount[] = "n";
inline constexpr char kLobbyProps[] = "lobby";
inline constexpr char kPassword[] = "pw";
inline constexpr char kScene[] = "scene";
inline constexpr char kTemplate[] = "tmpl";
inline constexpr char kPosition[] = "pos";
inline constexpr char kRotation[] = "rot";
inline constexpr char kGroup[] = "g";
inline constexpr char kInstantiateData[] = "data";
inline constexpr char kText[] = "msg";
inline constexpr char kRooms[] = "rooms";
inline constexpr char kGone[] = "gone";   // names of rooms that left a room list
inline constexpr char kReset[] = "reset"; // a room list that replaces what came before
inline constexpr char kRoom[] = "room";
inline constexpr char kActor[] = "actor"; // the joiner's own actor number
inline constexpr char kMaster[] = "master";
inline constexpr char kPlayers[] = "players";
inline constexpr char kViewBase[] = "vbase";
inline constexpr char kPlayer[] = "a"; // the actor a room message is about
inline constexpr char kOwner[] = "o";

} // namespace netservice::key
