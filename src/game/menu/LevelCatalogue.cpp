/*
 * Rates a stored best time in stars and gives the keys under which such times are kept. RateLevel
 * checks the completion flag, finds the level's row in kRules and takes the first of its three
 * rules that holds; a level with no row is looked up through FindLevel in the catalogue instead.
 * MinutesKey and SecondsKey turn a level's time slot into its two storage keys. The code works on
 * constant tables and keeps no state, so calls may come in any order.
 */
#include "game/menu/LevelCatalogue.h"

#include "engine/core/Log.h"

#include <string>

namespace game {
namespace {

struct Rule {
    // m and s are the two parts of one time, not two ways of giving the whole: 1 min 35 s arrives
    // as m = 1, s = 35. The lambdas in the table capture nothing, which is what lets them convert
    // to this plain function pointer.
    bool (*holds)(float m, float s);
    StarsLit lit;
    bool opensNext;
};

struct LevelRules {
    std::string_view key;
    // Tried from first to last, so the order is part of the rule. Office at m = 2, s = 50 matches
    // both the second and the third rule, and gets two stars because the second comes first.
    std::array<Rule, 3> rules;
};

constexpr StarsLit kOne = StarsLit::One;
constexpr StarsLit kTwo = StarsLit::Two;
constexpr StarsLit kAll = StarsLit::All;

// The limits as the menu content has always shipped them: some rules
// overlap and some leave gaps (a gap lights nothing), which stored results
// rely on, so they are kept as they are.
constexpr std::array<LevelRules, 12> kRules = {{
    {"Roof",
     {{{[](float m, float s) { return m >= 3 && s >= 1; }, kOne, false},
       {[](float m, float s) { return (m >= 1 && s >= 31) || s <= 0; }, kTwo, true},
       {[](float m, float) { return m <= 1; }, kAll, true}}}},
    {"Office",
     {{{[](float m, float) { return m <= 1; }, kAll, true},
       {[](float m, float s) { return (m >= 1 && s >= 45) || m <= 2; }, kTwo, true},
       {[](float m, float s) { return (m >= 2 && s >= 30) || m >= 3; }, kOne, false}}}},
    {"SunSet",
     {{{[](float m, float s) { return (m >= 2 && s >= 40) || m >= 3; }, kOne, false},
       {[](float m, float s) { return (m <= 1 && s <= 50) || m < 1; }, kAll, true},
       {[](float m, float s) { return (m >= 1 && s >= 50) || (m <= 2 && s <= 40); }, kTwo, true}}}},
    {"Streets",
     {{{[](float m, float s) { return (m <= 1 && s <= 40) || m < 1; }, kAll, true},
       {[](float m, float s) { return m >= 1 && s >= 40; }, kTwo, true},
       {[](float m, float) { return m >= 2; }, kOne, false}}}},
    {"Chamber",
     {{{[](float m, float s) { return (m <= 1 && s <= 20) || m < 1; }, kAll, true},
       {[](float m, float s) { return m >= 1 && s <= 40; }, kTwo, true},
       {[](float m, float s) { return m >= 1 && s >= 41; }, kOne, false}}}},
    {"Storage",
     {{{[](float m, float s) { return (m <= 3 && s <= 0) || m < 3; }, kAll, true},
       {[](float m, float s) { return m >= 3 && s <= 40; }, kTwo, true},
       {[](float m, float) { return m >= 4; }, kOne, false}}}},
    {"Streets2",
     {{{[](float m, float) { return m < 2; }, kAll, true},
       {[](float m, float s) { return m >= 2 && s <= 30; }, kTwo, true},
       {[](float m, float s) { return m >= 2 && s >= 40; }, kOne, false}}}},
    {"Parking",
     {{{[](float m, float s) { return (m <= 1 && s <= 45) || m < 1; }, kAll, true},
       {[](float m, float s) { return m >= 1 && s <= 45; }, kTwo, true},
       {[](float m, float s) { return m >= 2 && s >= 20; }, kOne, false}}}},
    {"Sky",
     {{{[](float m, float s) { return (m <= 1 && s <= 20) || m < 1; }, kAll, true},
       {[](float m, float s) { return m < 2 && s >= 0; }, kTwo, true},
       {[](float m, float s) { return m >= 2 && s >= 20; }, kOne, false}}}},
    {"Constract",
     {{{[](float m, float s) { return m < 1 && s >= 0; }, kAll, true},
       {[](float m, float s) { return m >= 1 && s <= 35; }, kTwo, true},
       {[](float m, float) { return m >= 2; }, kOne, false}}}},
    {"Escape",
     {{{[](float m, float s) { return m < 1 || (m > 1 && s <= 30); }, kAll, true},
       {[](float m, float) { return m <= 2; }, kTwo, true},
       {[](float m, float) { return m >= 2; }, kOne, false}}}},
    // The last card: nothing after it to open.
    {"Delivery",
     {{{[](float m, float) { return m > 1; }, kAll, false},
       {[](float, float s) { return s >= 30; }, kTwo, false},
       {[](float, float s) { return s <= 30; }, kOne, false}}}},
}};

// Indexed directly by time slot. Element 0 is a filler for the untimed levels, so slot 1 lands on
// level1time without an offset. kSecondsKeys must keep the same order, or a level's minutes and
// seconds would come from different slots.
constexpr std::array<std::string_view, 13> kMinutesKeys = {
    "",           "level1time", "level2time", "level3time", "level4time",  "level5time",
    "level6time", "level7time", "level8time", "level9time", "level10time", "level11time",
    "level12time"};
constexpr std::array<std::string_view, 13> kSecondsKeys = {"",
                                                           "level1time_s",
                                                           "level2time_s",
                                                           "level3time_s",
                                                           "level4time_s",
                                                           "level5time_s",
                                                           "level6time_s",
                                                           "level7time_s",
                                                           "level8time_s",
                                                           "level9time_s",
                                                           "level10time_s",
                                                           "level11time_s",
                                                           "level12time_s"};

} // namespace

// The result points into the static catalogue, so it stays valid for the whole run.
const CatalogueLevel* FindLevel(std::string_view key) {
    for (const CatalogueLevel& level : kCatalogue) {
        if (level.key == key) {
            return &level;
        }
    }
    return nullptr;
}

StarOutcome RateLevel(std::string_view key, int completion, float m, float s) {
    if (completion != 1) {
        return {};
    }
    for (const LevelRules& level : kRules) {
        if (level.key != key) {
            continue;
        }
        // For Roof, 1:20 fails the first two rules and meets m <= 1, lighting all stars; 2:40
        // stops at the second rule with two stars; 2:10 meets none of them.
        for (size_t i = 0; i < level.rules.size(); ++i) {
            const Rule& rule = level.rules[i];
            if (!rule.holds(m, s)) {
                continue;
            }
            if (key == "Office" && i == 2) {
                engine::Debug::LogFormat("{}  {}", m, s);
            }
            return {rule.lit, rule.opensNext};
        }
        // A level that has a row ends here. Going on would reach the untimed fallback, which would
        // find the key in the catalogue and light all stars for a time no rule covers.
        return {};
    }
    // The untimed levels: finished means every star.
    return FindLevel(key) != nullptr ? StarOutcome{StarsLit::All, false} : StarOutcome{};
}

// Valid slots are 1 to 12: slot 4 gives level4time, while 0, negative numbers and 13 upwards give
// an empty view.
std::string_view MinutesKey(int timeSlot) {
    return timeSlot > 0 && timeSlot < static_cast<int>(kMinutesKeys.size())
               ? kMinutesKeys[static_cast<size_t>(timeSlot)]
               : std::string_view{};
}

std::string_view SecondsKey(int timeSlot) {
    return timeSlot > 0 && timeSlot < static_cast<int>(kSecondsKeys.size())
               ? kSecondsKeys[static_cast<size_t>(timeSlot)]
               : std::string_view{};
}

} // namespace game
