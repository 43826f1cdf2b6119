/*
 * Checks the pure rules behind the multiplayer menu and chat: lookups between menu entries and
 * their values, default names, and the cleaning of chat text. They need no server, scene or
 * fixture, since each result depends on the arguments alone. Input outside a table must give an
 * empty result, not a neighbouring or default entry.
 */
#include "game/multiplayer/OnlineRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace game::online;

TEST(OnlineRules, RegionsBothWaysAndUnknownOnesStayOut) {
    // The order is that of the dropdown entries, so a position here is the entry number. The array
    // needs at least kRegionCount names, or the loop reads past its end.
    const char* regions[] = {"ru", "eu", "sa", "us", "usw", "kr", "cae", "asia"};
    for (int i = 0; i < kRegionCount; ++i) {
        EXPECT_EQ(RegionOfEntry(i), regions[i]);
        EXPECT_EQ(EntryOfRegion(regions[i]), i);
    }
    // Near misses are included on purpose: matching is case-sensitive and doesn't trim, so "EU"
    // and "asia " are unknown.
    for (const char* other : {"", "EU", "jp", "asia ", "in"}) {
        EXPECT_FALSE(EntryOfRegion(other).has_value()) << other;
    }
    // -1 and 8 lie just outside the valid entries 0 to 7.
    EXPECT_TRUE(RegionOfEntry(-1).empty());
    EXPECT_TRUE(RegionOfEntry(8).empty());
}

TEST(OnlineRules, MaxPlayersDropdown) {
    const struct {
        int entry;
        // Valid entries give 5 minus the entry, so entry 3 means 2 players. Outside 0 to 3 there
        // is no value, and the caller keeps what it had.
        std::optional<int> players;
    } cases[] = {{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(MaxPlayersOfEntry(c.entry), c.players) << c.entry;
    }
}

TEST(OnlineRules, DefaultRoomNameIsPlainDecimal) {
    EXPECT_EQ(DefaultRoomName(57), "跑酷 #57");
    EXPECT_EQ(DefaultRoomName(0), "跑酷 #0");
    EXPECT_EQ(DefaultRoomName(998), "跑酷 #998");
}

TEST(OnlineRules, LevelTableMatchesCaptionsExactly) {
    const struct {
        const char* caption;
        const char* scene;
    } cases[] = {{"Roofs", "level1"},    {"Area", "area"},
                 {"Zone", "area2"},      {"Towers", "Towers"},
                 {"Office", "Office"},   {"Sunset", "NightRoof"},
                 {"Streets", "Street"},  {"Chamber", "Chamber"},
                 {"Storage", "Storage"}, {"Streets_2", "MainStreet"},
                 {"Parking", "Parking"}, {"Skyscrapper", "Roofs_2"},
                 {"roofs", ""},          {"Constraction", ""},
                 {"Escape", ""},         {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(SceneOfCaption(c.caption), c.scene) << c.caption;
    }
}

TEST(OnlineRules, ChatLinesLoseMarkupAndStayBounded) {
    const struct {
        const char* nick;
        const char* text;
        // In the nested case, removing the inner <color=red> leaves <color=red>x, so removal has
        // to repeat until nothing is left to remove. "2 < 3 > 1" stays whole because it contains
        // no markup code.
        std::string line;
    } cases[] = {
        {"Ann", "hello", "Ann: hello"},
        {"Ann", "", "Ann: "},
        {"Ann", "<color=red>red</color>", "Ann: red"},
        {"<b>Bob</b>", "hi", "Bob: hi"},
        // A code rebuilt from the pieces of removed ones is removed too.
        {"Eve", "<<color=red>color=red>x", "Eve: x"},
        {"Eve", "a\nb\tc", "Eve: abc"},
        {"Eve", "2 < 3 > 1", "Eve: 2 < 3 > 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatChatLine(c.nick, c.text), c.line) << c.text;
    }
    const std::string flood(5000, 'x');
    // The limit counts the nickname too: "Ann: " plus 5000 characters makes 5005 bytes, cut to
    // exactly kMaxChatLine.
    EXPECT_EQ(FormatChatLine("Ann", flood).size(), kMaxChatLine);
    // A cut never splits a character.
    std::string wide;
    // The character takes three bytes in UTF-8, giving 600 bytes in all. A length that still
    // divides by 3 after the cut shows that no character was split.
    for (int i = 0; i < 200; ++i) {
        wide += "跑";
    }
    const std::string cut = SanitizeChatLine(wide);
    EXPECT_LE(cut.size(), kMaxChatLine);
    EXPECT_EQ(cut.size() % 3, 0u);
}

TEST(OnlineRules, Notices) {
    EXPECT_EQ(NoticeText("Ann", true), "Ann Connected");
    EXPECT_EQ(NoticeText("Ann", false), "Ann Disconnected");
}

} // namespace
