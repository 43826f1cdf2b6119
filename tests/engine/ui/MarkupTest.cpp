/*
 * Checks that StripMarkup removes markup codes and that SplitMarkup turns them into styled runs.
 * Strip rows pair an input with the text that must remain, and one parameterized test runs them.
 * The split tests pass in their own run list and compare the text and style of its entries,
 * covering nesting, the depth limit and reuse of the list.
 */
#include "engine/ui/Markup.h"

#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui_test {
namespace {

using engine::Color;
using engine::ui::MarkupRun;

struct StripCase {
    const char* name;
    const char* input;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StripCase. Without it a failure would not show the row by name.
void PrintTo(const StripCase& row, std::ostream* os) {
    *os << row.name;
}

class MarkupStrip : public testing::TestWithParam<StripCase> {};

TEST_P(MarkupStrip, RemovesCodesOnly) {
    EXPECT_EQ(engine::ui::StripMarkup(GetParam().input), GetParam().expected);
}

// Removing one code may join its neighbours into a new one, which must go too: in the nested
// formation row, taking out the inner bold code leaves a complete red colour code before the x.
// Bracketed text that is no valid code stays, such as a colour with four hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupStrip,
    testing::Values(StripCase{"plain text is kept", "Ann: hello", "Ann: hello"},
                    StripCase{"style codes", "<b>bold</b> and <i>it</i>", "bold and it"},
                    StripCase{"hex colour", "<color=#ff0000>red</color>", "red"},
                    StripCase{"hex colour with alpha, upper case digits",
                              "<color=#FF0000AA>x</color>", "x"},
                    StripCase{"named colour", "<color=cyan>c</color>", "c"},
                    StripCase{"size", "<size=40>big</size>", "big"},
                    StripCase{"unclosed and stray closing codes", "<b>a</i>b</color>", "ab"},
                    StripCase{"code formed by removing another", "<<b>b>x<</b>/b>", "x"},
                    StripCase{"nested formation", "<co<b>lor=red>x", "x"},
                    StripCase{"not codes: other words, bad values, upper case",
                              "<3 <hi> <color=#ff00> <B>", "<3 <hi> <color=#ff00> <B>"},
                    StripCase{"size must be a positive number", "<size=0><size=ab><size=1234>",
                              "<size=0><size=ab><size=1234>"},
                    StripCase{"unterminated bracket", "a <b", "a <b"},
                    StripCase{"non-ASCII text survives", "<b>跑酷</b> #57", "跑酷 #57"},
                    StripCase{"empty", "", ""}),
    testing_support::CaseName<StripCase>);

TEST(Markup, SplitGivesStyledRunsAsDrawn) {
    std::vector<MarkupRun> runs;
    // Neighbouring codes give no empty runs: the four codes between d and e add nothing, so five
    // letters make five runs.
    engine::ui::SplitMarkup("a<b>b<color=#00ff00>c<size=20>d</size></color></b><i>e</i>", runs);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].style.bold);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_TRUE(runs[1].style.bold);
    EXPECT_FALSE(runs[1].style.hasColor);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_TRUE(runs[2].style.hasColor);
    // Six hex digits leave alpha at 1.
    EXPECT_EQ(runs[2].style.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(runs[2].style.size, 0);
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_EQ(runs[3].style.size, 20);
    EXPECT_TRUE(runs[3].style.bold);
    EXPECT_EQ(runs[4].text, "e");
    EXPECT_TRUE(runs[4].style.italic);
    EXPECT_FALSE(runs[4].style.bold);
    EXPECT_FALSE(runs[4].style.hasColor);
}

TEST(Markup, InnerColourEndsBackToOuter) {
    std::vector<MarkupRun> runs;
    engine::ui::SplitMarkup("<color=red>a<color=blue>b</color>c</color>d", runs);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].style.color, Color::Red());
    EXPECT_EQ(runs[1].style.color, Color::Blue());
    EXPECT_EQ(runs[2].style.color, Color::Red());
    EXPECT_FALSE(runs[3].style.hasColor);
}

TEST(Markup, NestingBeyondTheDepthKeepsTheOuterStyle) {
    std::string text;
    // These codes use up the whole depth, so the blue one after them is a level too many and x
    // stays red. x and y are still two runs although their colours match.
    for (int i = 0; i < engine::ui::kMaxMarkupDepth; ++i) {
        text += "<color=red>";
    }
    text += "<color=blue>x</color>y";
    std::vector<MarkupRun> runs;
    engine::ui::SplitMarkup(text, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style.color, Color::Red());
    EXPECT_EQ(runs[1].style.color, Color::Red());
}

TEST(Markup, SplittingIntoAReusedListAllocatesNothing) {
    std::vector<MarkupRun> runs;
    const char* text = "<b>Ann</b>: <color=#ffcc00>hello</color> there";
    // The first call grows the list outside the measured scope, so the later ones can reuse its
    // storage.
    engine::ui::SplitMarkup(text, runs);
    testing_support::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        engine::ui::SplitMarkup(text, runs);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Each call refills the list instead of appending, so 101 calls still leave 4 runs.
    EXPECT_EQ(runs.size(), 4u);
}

} // namespace
} // namespace ui_test
