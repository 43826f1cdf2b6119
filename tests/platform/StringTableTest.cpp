/*
 * Pins down how StringTable::Parse turns CSV text into key and text entries. Small documents run
 * through one parameterized test that compares the entries and the number of repeated-key log
 * lines; separate tests cover the log wording and a second Parse on the same table. Where logs are
 * examined, they are captured with stderr switched off, and stderr is switched on again before the
 * first assertion, so a failing ASSERT cannot leave it off.
 */
#include "platform/StringTable.h"
#include "engine/core/Log.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace platform_test {
namespace {

using Texts = std::map<std::string, std::string>;

struct TableCase {
    const char* name;
    const char* csv;
    Texts expected;
    // Last and defaulted, so that cases expecting no repeated-key line can leave it out.
    int duplicateLogs = 0;
};

// The first line is dropped whatever it holds, so each document starts with a line that must not
// show up in the result. In "a,,,third" two empty columns are passed over before the text is
// found. An open quote runs to the end of the input, so the row "z,Z" becomes part of y's text and
// z never becomes a key.
const TableCase kTableCases[] = {
    {"header is skipped", "key,text\nhello,Hi\n", {{"hello", "Hi"}}},
    {"first line skipped even when it looks like a row", "hello,Hi\nbye,Bye\n", {{"bye", "Bye"}}},
    {"next non-empty column is the text",
     "k,t\na,,,third\nb,,second\n",
     {{"a", "third"}, {"b", "second"}}},
    {"empty key skipped", "k,t\n,orphan\nx,X\n", {{"x", "X"}}},
    {"line without text skipped", "k,t\nlonely\nblank,,\nx,X\n", {{"x", "X"}}},
    {"blank lines skipped", "k,t\n\n\nx,X\n\n", {{"x", "X"}}},
    {"repeated key keeps the first and logs",
     "k,t\nx,first\nx,second\nx,third\n",
     {{"x", "first"}},
     2},
    {"quoted comma", "k,t\nx,\"a, b\"\n", {{"x", "a, b"}}},
    {"quoted line break", "k,t\nx,\"one\ntwo\"\ny,Y\n", {{"x", "one\ntwo"}, {"y", "Y"}}},
    {"doubled quote", "k,t\nx,\"say \"\"hi\"\"\"\n", {{"x", "say \"hi\""}}},
    {"quoted key", "k,t\n\"a,b\",AB\n", {{"a,b", "AB"}}},
    {"empty quoted text falls to the next column", "k,t\nx,\"\",later\n", {{"x", "later"}}},
    {"CRLF line ends", "k,t\r\nx,X\r\ny,Y\r\n", {{"x", "X"}, {"y", "Y"}}},
    {"lone CR line ends", "k,t\rx,X\ry,Y", {{"x", "X"}, {"y", "Y"}}},
    {"byte-order mark", "\xEF\xBB\xBFk,t\nx,X\n", {{"x", "X"}}},
    {"no final newline", "k,t\nx,X", {{"x", "X"}}},
    {"spaces kept", "k,t\nx,  padded  \n", {{"x", "  padded  "}}},
    {"unterminated quote keeps what was read",
     "k,t\nx,X\ny,\"open\nz,Z\n",
     {{"x", "X"}, {"y", "open\nz,Z\n"}}},
    {"empty file", "", {}},
};

class StringTableCases : public testing::TestWithParam<TableCase> {};

TEST_P(StringTableCases, ReadsTheLayout) {
    const TableCase& c = GetParam();
    engine::Debug::SetStderrEnabled(false);
    engine::LogCapture log;
    platform::StringTable table;
    table.Parse(c.csv, "test.csv");
    engine::Debug::SetStderrEnabled(true);

    // Copied into a sorted map, so the comparison does not depend on the order in which the table
    // yields its entries.
    Texts actual(table.Entries().begin(), table.Entries().end());
    EXPECT_EQ(actual, c.expected);
    // Each repeat after the first row logs once: three rows for x give two lines.
    EXPECT_EQ(static_cast<int>(log.Count("already exist")), c.duplicateLogs);
}

INSTANTIATE_TEST_SUITE_P(Layout, StringTableCases, testing::ValuesIn(kTableCases),
                         testing_support::CaseName<TableCase>);

TEST(StringTable, RepeatedKeyLogLineNamesTheKey) {
    engine::Debug::SetStderrEnabled(false);
    engine::LogCapture log;
    platform::StringTable table;
    table.Parse("k,t\nplay_btn,Play\nplay_btn,Again\n", "test.csv");
    engine::Debug::SetStderrEnabled(true);
    // Exactly one line, so the header and the first play_btn row must log nothing. It also guards
    // the index below.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Key play_btn already exist");
}

TEST(StringTable, UnterminatedQuoteIsReportedWithFileAndLine) {
    engine::Debug::SetStderrEnabled(false);
    engine::LogCapture log;
    platform::StringTable table;
    table.Parse("k,t\nx,X\ny,\"open\n", "Localization/Test.csv");
    engine::Debug::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("Localization/Test.csv"));
    EXPECT_TRUE(log.Contains("line 3"));
}

TEST(StringTable, ParseReplacesThePreviousContents) {
    platform::StringTable table;
    table.Parse("k,t\nold,Old\n", "a.csv");
    table.Parse("k,t\nnew,New\n", "b.csv");
    // Entries of the first document must not survive the second Parse, or texts from two sources
    // would mix in one table.
    EXPECT_EQ(table.Find("old"), nullptr);
    ASSERT_NE(table.Find("new"), nullptr);
    EXPECT_EQ(*table.Find("new"), "New");
}

} // namespace
} // namespace platform_test
