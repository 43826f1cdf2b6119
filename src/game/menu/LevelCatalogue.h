#pragma once

#include <array>
#include <string_view>

namespace game {

// How many star images of a level a best time lights.
enum class StarsLit { None, One, Two, All };

// What a level's stored result earns on its card: the stars to light and
// whether the next card opens.
struct StarOutcome {
    StarsLit lit = StarsLit::None;
    bool opensNext = false;
};

// One level of the menu's catalogue. Cards are numbered 1..16 from the left;
// card n loads build index n. timeSlot is n of the best-time keys "level" n
// "time" / "level" n "time_s" (0: the level keeps only its completion flag).
struct CatalogueLevel {
    std::string_view key; // completion flag
    int card = 0;
    int timeSlot = 0;
};

inline constexpr int kCardCount = 16;
inline constexpr int kFirstTimedCard = 5;
inline constexpr int kBestTimeTexts = 11;

// In the order the stars are updated: the four untimed levels, then the
// timed levels in card order.
inline constexpr std::array<CatalogueLevel, 16> kCatalogue = {{
    {"Intro", 1, 0},
    {"Area", 2, 0},
    {"Zone", 3, 0},
    {"Towers", 4, 0},
    {"Roof", 5, 1},
    {"Office", 6, 2},
    {"SunSet", 7, 3},
    {"Streets", 8, 4},
    {"Chamber", 9, 5},
    {"Storage", 10, 6},
    {"Streets2", 11, 7},
    {"Parking", 12, 8},
    {"Sky", 13, 9},
    {"Constract", 14, 10},
    {"Escape", 15, 11},
    {"Delivery", 16, 12},
}};

// The catalogue entry of a level key; null for a key that is not a level.
const CatalogueLevel* FindLevel(std::string_view key);

// The star rules: the first rule of the level that holds for the stored
// minutes m and seconds s applies. A level whose completion flag is not 1
// earns nothing; an untimed level that is finished lights every star.
StarOutcome RateLevel(std::string_view key, int completion, float m, float s);

// The best-time keys of time slot n.
std::string_view MinutesKey(int timeSlot);
std::string_view SecondsKey(int timeSlot);

} // namespace game
