/*
 * Checks how clock values become label text: a formatter that fills numbered placeholders, and a
 * splitter that turns seconds into minutes, seconds and fraction. Two tables of rows drive the
 * parameterised tests, the second passing the splitter's parts on to the formatter. A last test
 * rewrites one label many times and counts allocations.
 */
#include "game/core/TimeText.h"

#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace game_core_test {
namespace {

// The number before the colon picks the value and the zeros after it give the least number of
// digits. Here value 0 is the minutes, 1 the seconds and 2 the milliseconds.
constexpr const char* kRunning = "{0:00} : {1:00} : {2:000}";
constexpr const char* kResult = "{0:00} : {1:00}";
constexpr const char* kStart = "{0:00} : {1:00} ";
constexpr const char* kCard = "{0:0}:{1:00}";

struct FormatCase {
    const char* name;
    const char* format;
    // Looked up by placeholder number, so a value may be used twice or out of order. A placeholder
    // beyond the end of the list stays in the text as written.
    std::vector<float> values;
    const char* expected;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const FormatCase& row, std::ostream* os) {
    *os << row.name;
}

class TimeTextFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(TimeTextFormat, Writes) {
    const FormatCase& row = GetParam();
    EXPECT_EQ(game::FormatTime(row.format, row.values), row.expected);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Each value is rounded by itself with no carry, so 59.6 seconds reads 60 and the minutes stay
// put. Halves go away from zero: 2.5 gives 03, where rounding to even would give 02. The row with
// 0.49999997f catches rounding done by adding 0.5 in float, since that sum becomes 1. The largest
// float has 39 digits, more than a 64-bit integer can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTextFormat,
    testing::Values(
        FormatCase{"start label ends in a blank", kStart, {0, 0}, "00 : 00 "},
        FormatCase{"seconds round up, not cut", kRunning, {0, 59.6f, 600}, "00 : 60 : 600"},
        FormatCase{"results window", kResult, {2, 5.4f}, "02 : 05"},
        FormatCase{"menu card pads seconds only", kCard, {1, 5.6f}, "1:06"},
        FormatCase{"menu card never finished", kCard, {0, 0}, "0:00"},
        FormatCase{"more digits than zeros are kept", kCard, {123, 59.4f}, "123:59"},
        FormatCase{"three zeros pad milliseconds", kRunning, {0, 1, 7}, "00 : 01 : 007"},
        FormatCase{"half rounds away from zero", kResult, {0.5f, 1.5f}, "01 : 02"},
        FormatCase{"two and a half is not rounded to even", kResult, {2.5f, 3.5f}, "03 : 04"},
        FormatCase{"just below a half rounds down", kResult, {0.49999997f, 1.4999999f}, "00 : 01"},
        FormatCase{"negative half rounds away from zero", kResult, {-0.5f, -1.5f}, "-01 : -02"},
        FormatCase{
            "minus sign goes before the padding", kRunning, {-1, -5, -45}, "-01 : -05 : -045"},
        FormatCase{"rounding to zero shows no sign", kResult, {-0.4f, -0.0f}, "00 : 00"},
        FormatCase{
            "large values keep every digit", kResult, {16777216, 1e10f}, "16777216 : 10000000000"},
        FormatCase{"largest float",
                   "{0:00}",
                   {std::numeric_limits<float>::max()},
                   "340282346638528859811704183484516925440"},
        FormatCase{"values can repeat and reorder", "{1:00}/{0:0}/{1}", {4, 7}, "07/4/7"},
        FormatCase{"doubled braces are literal", "{{0}} {0:00}", {3}, "{0} 03"},
        FormatCase{"placeholder without a value stays", kResult, {1}, "01 : {1:00}"},
        FormatCase{
            "other formats stay as written", "{0:#.0} {0:} {x} {0", {1}, "{0:#.0} {0:} {x} {0"},
        FormatCase{"not a number and infinities",
                   "{0:00} {1:00} {2:00}",
                   {kNaN, kInf, -kInf},
                   "NaN Infinity -Infinity"}),
    testing_support::CaseName<FormatCase>);

// The clock split the way the HUD shows it, through to the label text.
struct SplitCase {
    const char* name;
    // In seconds.
    float time;
    const char* running;
    const char* result;
};

void PrintTo(const SplitCase& row, std::ostream* os) {
    *os << row.name;
}

class TimeTextSplit : public testing::TestWithParam<SplitCase> {};

// The seconds part keeps its decimals until it is formatted: 59.6 splits into 0 minutes, about
// 59.6 seconds and a fraction of about 600, so the text reads 60 and 600 together.
TEST_P(TimeTextSplit, FormatsTheParts) {
    const SplitCase& row = GetParam();
    const game::TimeParts parts = game::SplitTime(row.time);
    EXPECT_EQ(game::FormatTime(kRunning, {parts.minutes, parts.seconds, parts.fraction}),
              row.running);
    EXPECT_EQ(game::FormatTime(kResult, {parts.minutes, parts.seconds}), row.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTextSplit,
    testing::Values(SplitCase{"zero", 0, "00 : 00 : 000", "00 : 00"},
                    SplitCase{"59.6 s reads sixty seconds", 59.6f, "00 : 60 : 600", "00 : 60"},
                    SplitCase{"one minute and a bit", 61.25f, "01 : 01 : 250", "01 : 01"},
                    SplitCase{"89 s left of a 90 s delivery", 89, "01 : 29 : 000", "01 : 29"},
                    SplitCase{"ten minutes", 600, "10 : 00 : 000", "10 : 00"}),
    testing_support::CaseName<SplitCase>);

TEST(TimeText, RewritingALabelInPlaceAllocatesNothing) {
    std::string label;
    // Reserved before counting starts, so the buffer is already large enough for the 13 characters
    // written below.
    label.reserve(64);
    // A plain array, so passing the values needs no heap memory either.
    const float values[] = {12, 34.5f, 678};
    testing_support::AllocationScope scope;
    // A hundred rounds on the same string also show that the text is replaced and not appended to.
    for (int i = 0; i < 100; ++i) {
        game::FormatTimeInto(label, kRunning, values);
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(label, "12 : 35 : 678");
}

} // namespace
} // namespace game_core_test
