/*
 * Checks the level catalogue's rating and key functions as plain calls on values, with no scene or
 * preferences involved. One table of hand-picked times goes through the star rules, while the
 * other tests walk the catalogue itself, so a level added there is held to the skip and slot rules
 * without a change here.
 */
#include "game/menu/LevelCatalogue.h"

#include <gtest/gtest.h>

namespace {

using game::RateLevel;
using game::StarsLit;

struct Case {
    // Printed with a failed check, since all rows run in one test and the values alone would not
    // tell which row broke.
    const char* name;
    const char* level;
    // Exactly 1 means finished: Roof at 1:00 earns nothing with either 0 or 2 here.
    int completion;
    // Minutes and seconds stay separate and the rules test them separately, so a slower time can
    // earn more: Roof at 2:15 gets no star, yet 3:00 gets two.
    float m;
    float s;
    StarsLit lit;
    // In these rows two or three stars open the next level and one does not. Delivery, Intro and
    // Towers are the exceptions, opening nothing even with all their stars.
    bool opens;
};

// Every level's rules, with the edges where they overlap or leave a gap.
constexpr Case kCases[] = {
    {"RoofNeverFinished", "Roof", 0, 1, 0, StarsLit::None, false},
    {"RoofFinishedFlagNotOne", "Roof", 2, 1, 0, StarsLit::None, false},
    {"Roof_2_15_IsInAGap", "Roof", 1, 2, 15, StarsLit::None, false},
    {"Roof_3_00_TwoThroughZeroSeconds", "Roof", 1, 3, 0, StarsLit::Two, true},
    {"Roof_3_01_One", "Roof", 1, 3, 1, StarsLit::One, false},
    {"Roof_1_20_All", "Roof", 1, 1, 20, StarsLit::All, true},
    {"Roof_1_40_Two", "Roof", 1, 1, 40, StarsLit::Two, true},
    {"Office_1_59_All", "Office", 1, 1, 59, StarsLit::All, true},
    {"Office_2_10_Two", "Office", 1, 2, 10, StarsLit::Two, true},
    {"Office_3_10_One", "Office", 1, 3, 10, StarsLit::One, false},
    {"SunSet_2_45_One", "SunSet", 1, 2, 45, StarsLit::One, false},
    {"SunSet_1_30_All", "SunSet", 1, 1, 30, StarsLit::All, true},
    {"SunSet_1_55_Two", "SunSet", 1, 1, 55, StarsLit::Two, true},
    {"Streets_1_30_All", "Streets", 1, 1, 30, StarsLit::All, true},
    {"Streets_1_45_Two", "Streets", 1, 1, 45, StarsLit::Two, true},
    {"Streets_2_10_One", "Streets", 1, 2, 10, StarsLit::One, false},
    {"Chamber_1_10_All", "Chamber", 1, 1, 10, StarsLit::All, true},
    {"Chamber_1_30_Two", "Chamber", 1, 1, 30, StarsLit::Two, true},
    {"Chamber_1_40_5_FallsBetweenRules", "Chamber", 1, 1, 40.5f, StarsLit::None, false},
    {"Chamber_1_50_One", "Chamber", 1, 1, 50, StarsLit::One, false},
    {"Storage_2_50_All", "Storage", 1, 2, 50, StarsLit::All, true},
    {"Storage_3_20_Two", "Storage", 1, 3, 20, StarsLit::Two, true},
    {"Storage_4_50_One", "Storage", 1, 4, 50, StarsLit::One, false},
    {"Streets2_1_59_All", "Streets2", 1, 1, 59, StarsLit::All, true},
    {"Streets2_2_20_Two", "Streets2", 1, 2, 20, StarsLit::Two, true},
    {"Streets2_2_35_Gap", "Streets2", 1, 2, 35, StarsLit::None, false},
    {"Streets2_2_45_One", "Streets2", 1, 2, 45, StarsLit::One, false},
    {"Parking_1_40_All", "Parking", 1, 1, 40, StarsLit::All, true},
    {"Parking_2_50_One", "Parking", 1, 2, 50, StarsLit::One, false},
    {"Sky_1_10_All", "Sky", 1, 1, 10, StarsLit::All, true},
    {"Sky_1_30_Two", "Sky", 1, 1, 30, StarsLit::Two, true},
    {"Sky_2_25_One", "Sky", 1, 2, 25, StarsLit::One, false},
    {"Constract_0_50_All", "Constract", 1, 0, 50, StarsLit::All, true},
    {"Constract_1_30_Two", "Constract", 1, 1, 30, StarsLit::Two, true},
    {"Constract_2_40_One", "Constract", 1, 2, 40, StarsLit::One, false},
    {"Escape_1_10_NeedsMoreThanOneMinuteForRuleOne", "Escape", 1, 1, 10, StarsLit::Two, true},
    {"Escape_2_20_All", "Escape", 1, 2, 20, StarsLit::All, true},
    {"Escape_3_40_One", "Escape", 1, 3, 40, StarsLit::One, false},
    {"Delivery_2_00_AllButNothingToOpen", "Delivery", 1, 2, 0, StarsLit::All, false},
    {"Delivery_0_40_Two", "Delivery", 1, 0, 40, StarsLit::Two, false},
    {"Delivery_0_20_One", "Delivery", 1, 0, 20, StarsLit::One, false},
    {"IntroFinished", "Intro", 1, 0, 0, StarsLit::All, false},
    {"TowersFinishedOpensNothing", "Towers", 1, 0, 0, StarsLit::All, false},
    {"ZoneNotFinished", "Zone", 0, 0, 0, StarsLit::None, false},
    {"NotALevel", "Nowhere", 1, 0, 0, StarsLit::None, false},
};

TEST(LevelCatalogue, StarRules) {
    for (const Case& c : kCases) {
        const game::StarOutcome outcome = RateLevel(c.level, c.completion, c.m, c.s);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one changed
        // rule shows all the rows it affects.
        EXPECT_EQ(outcome.lit, c.lit) << c.name;
        EXPECT_EQ(outcome.opensNext, c.opens) << c.name;
    }
}

// The rewarded skip stores 0:01: every timed level shows all its stars but
// the last, whose rules give one.
TEST(LevelCatalogue, RewardedSkipTimeLightsEveryTimedLevelButDelivery) {
    for (const game::CatalogueLevel& level : game::kCatalogue) {
        // Slot 0 marks a level without a stored time. Such levels are rated by completion, as
        // Intro and Towers show by earning all stars at 0:00.
        if (level.timeSlot == 0) {
            continue;
        }
        // Delivery rewards longer times: 0:20 gives one star, 0:40 two and 2:00 all, so a time of
        // 0:01 lands on its lowest rule.
        const StarsLit expected = level.key == "Delivery" ? StarsLit::One : StarsLit::All;
        EXPECT_EQ(RateLevel(level.key, 1, 0, 1).lit, expected) << level.key;
    }
}

TEST(LevelCatalogue, TimeKeysFollowTheCardOrder) {
    EXPECT_EQ(game::MinutesKey(1), "level1time");
    EXPECT_EQ(game::SecondsKey(12), "level12time_s");
    // Slots run from 1 to 12, and a number just outside at either end gives an empty key.
    EXPECT_EQ(game::MinutesKey(0), "");
    EXPECT_EQ(game::SecondsKey(13), "");
    for (const game::CatalogueLevel& level : game::kCatalogue) {
        if (level.timeSlot > 0) {
            // Card 5 has slot 1 and each later timed card follows in step. Moving a card without
            // its slot would attach another level's stored time to it.
            EXPECT_EQ(level.timeSlot, level.card - 4) << level.key;
        }
    }
}

} // namespace
