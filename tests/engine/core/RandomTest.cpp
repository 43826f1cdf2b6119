/*
 * Checks that seeding the random generator makes its draws repeatable and that ranges keep to
 * their ends. The generator is static state, so the tests seed it before drawing and get the same
 * numbers on each run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Random;

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [](uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> values;
        // Float and integer draws alternate, so the seed must fix both kinds in one sequence.
        for (int i = 0; i < 32; ++i) {
            values.push_back(Random::Value());
            values.push_back(static_cast<float>(Random::Range(0, 1000)));
        }
        return values;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST(RandomTest, RangesRespectTheirEnds) {
    Random::InitState(1);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 10000; ++i) {
        // The integer range excludes its upper end, giving -2 to 2; the float range below may
        // reach its end.
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        // Adding 2 maps -2 to 2 onto the indexes 0 to 4.
        ++seen[static_cast<size_t>(v + 2)];
        const float f = Random::Range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    // 10,000 draws over five values average 2,000 each, so 1,500 leaves room for chance.
    for (int count : seen) {
        EXPECT_GT(count, 1500) << "every value of the integer range is drawn";
    }
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives its start";
    // A reversed range gives its start too.
    EXPECT_EQ(Random::Range(5, 2), 5);
}

} // namespace
