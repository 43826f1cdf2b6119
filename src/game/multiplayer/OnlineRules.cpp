/*
 * Pure lookup and text rules for online play, with no state beyond two constant tables. Dropdown
 * entries and captions are turned into service values by position or exact match, and unknown
 * input gives an empty result. Text for the screen goes through SanitizeChatLine(), which relies
 * on CutUtf8() to keep the shortened result valid at its end.
 */
#include "game/multiplayer/OnlineRules.h"

#include "engine/ui/Markup.h"

#include <array>
#include <utility>

namespace game::online {
namespace {

// The position is the dropdown entry, so reordering this changes both region lookups.
constexpr std::array<std::string_view, kRegionCount> kRegions = {"ru",  "eu", "sa",  "us",
                                                                 "usw", "kr", "cae", "asia"};

// Caption first, then scene name; the two often differ, as in "Roofs" and "level1".
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kLevels = {{
    {"Roofs", "level1"},
    {"Area", "area"},
    {"Zone", "area2"},
    {"Towers", "Towers"},
    {"Office", "Office"},
    {"Sunset", "NightRoof"},
    {"Streets", "Street"},
    {"Chamber", "Chamber"},
    {"Storage", "Storage"},
    {"Streets_2", "MainStreet"},
    {"Parking", "Parking"},
    {"Skyscrapper", "Roofs_2"},
}};

} // namespace

std::string_view RegionOfEntry(int entry) {
    return entry >= 0 && entry < kRegionCount ? kRegions[static_cast<size_t>(entry)]
                                              : std::string_view{};
}

std::optional<int> EntryOfRegion(std::string_view region) {
    for (size_t i = 0; i < kRegions.size(); ++i) {
        // The whole identifier must match: "us" gives 3 and "usw" gives 4.
        if (kRegions[i] == region) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> MaxPlayersOfEntry(int entry) {
    if (entry < 0 || entry > 3) {
        return std::nullopt;
    }
    return 5 - entry;
}

std::string DefaultRoomName(int n) {
    return std::string(kDefaultRoomPrefix) + std::to_string(n);
}

std::string_view SceneOfCaption(std::string_view caption) {
    for (const auto& [shown, scene] : kLevels) {
        if (shown == caption) {
            return scene;
        }
    }
    return {};
}

std::string_view CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // text[end] is the first byte left out, and it exists because text is longer than maxBytes.
    // Cutting "aé" to 2 bytes finds the second byte of "é" there, steps back to 1 and returns "a".
    size_t end = maxBytes;
    // Step back over continuation bytes so the cut falls between characters.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::string FormatChatLine(std::string_view nick, std::string_view text) {
    std::string line;
    line.reserve(nick.size() + 2 + text.size());
    // Joined before cleaning, so the byte limit covers both: a 32-byte nick leaves 166 bytes for
    // the text.
    line.append(nick).append(": ").append(text);
    return SanitizeChatLine(line);
}

std::string SanitizeChatLine(std::string_view line) {
    std::string printable;
    printable.reserve(line.size());
    for (char c : line) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // dropped as control characters. Dropping comes before StripMarkup(), so a control byte
        // inside a code cannot hide it.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            printable.push_back(c);
        }
    }
    return std::string(CutUtf8(engine::ui::StripMarkup(printable), kMaxChatLine));
}

std::string NoticeText(std::string_view nick, bool connected) {
    return std::string(nick) + (connected ? " Connected" : " Disconnected");
}

} // namespace game::online
