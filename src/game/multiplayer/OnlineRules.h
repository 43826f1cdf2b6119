#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::online {

// The version string of the first connection; players meet only others of
// the same version.
inline constexpr std::string_view kGameVersion = "1.99";
// Room properties on the wire; the lobby shows both, in this order.
inline constexpr std::string_view kMapKey = "Map";
inline constexpr std::string_view kPasswordKey = "Password";
// The local player's property that carries the chosen skin.
inline constexpr std::string_view kSkinProperty = "skin";
inline constexpr std::string_view kDefaultRoomPrefix = "跑酷 #";
// The room everyone sees who talks to MenuNetwork.
inline constexpr std::string_view kTestRoom = "Test Room";
inline constexpr int kRegionCount = 8;
// Chat: raised event code, and the longest line shown (bytes, cut on a
// character boundary) so a peer cannot flood a log with one line.
inline constexpr int kChatEventCode = 0;
inline constexpr size_t kMaxChatLine = 200;
// Longest nickname sent to the service (its own bound is 64 bytes).
inline constexpr size_t kMaxNickname = 32;

// The region identifier of a dropdown entry; empty outside 0..7.
std::string_view RegionOfEntry(int entry);
// The dropdown entry of a region identifier (exact); nullopt for any other.
std::optional<int> EntryOfRegion(std::string_view region);

// Maximum players of a dropdown entry (0 -> 5 ... 3 -> 2); nullopt otherwise.
std::optional<int> MaxPlayersOfEntry(int entry);

// "跑酷 #" followed by n in plain decimal.
std::string DefaultRoomName(int n);

// The scene the level-change control loads for a caption (exact match);
// empty for a caption outside the table.
std::string_view SceneOfCaption(std::string_view caption);

// nick + ": " + text, with every markup code removed from the whole line
// and the result cut to kMaxChatLine bytes on a character boundary.
std::string FormatChatLine(std::string_view nick, std::string_view text);
// A received line made safe to show whatever the sender did: control
// characters dropped, markup removed, bounded like FormatChatLine.
std::string SanitizeChatLine(std::string_view line);

// Cuts text to at most maxBytes without splitting a UTF-8 character.
std::string_view CutUtf8(std::string_view text, size_t maxBytes);

// The join and leave notices.
std::string NoticeText(std::string_view nick, bool connected);

} // namespace game::online
