/*
 * Compares URL escaping with Python's result for the same inputs and with results written by hand.
 * The first test passes the inputs to the reference through a JSON file in a temporary directory
 * and matches the answers by index; the second looks at the form encoding and the final escaping
 * separately.
 */
#include "PlatformTestSupport.h"

#include "platform/WebFormEscape.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace platform_test {
namespace {

// Inputs must be valid UTF-8, because dump() throws on anything else.
const std::vector<std::string> kInputs = {
    "",
    "Skyvault Feedback",
    "plain",
    "a+b",
    "1 + 1 = 2",
    "line one\nline two\r\nend",
    "Please Enter your message here\n\n\n\n________\n\nPlease Do Not Modify This\n\nModel: "
    "LENOVO 20XW\n\nOS: Debian GNU/Linux 12 (bookworm), Linux 6.1.0",
    "unreserved-._~ABCxyz0189",
    "reserved !*'();:@&=$,/?#[]%\"<>\\^`{|}",
    "Żółć ważna — naïve café",
    "加载中 로딩 Загрузка",
    "emoji \xF0\x9F\x8F\x83",
    "tab\there",
    "100% sure",
};

TEST(WebFormEscape, MatchesPythonQuotePlusWithSpacesAsPercent20) {
    TempDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    // JSON keeps the empty string and the embedded line breaks intact on the way to the reference.
    dir.Write("inputs.json", nlohmann::json(kInputs).dump());
    std::string output;
    ASSERT_TRUE(RunReference("escape", {dir.Path() + "/inputs.json"}, output))
        << "python3 reference failed";
    const nlohmann::json expected = nlohmann::json::parse(output, nullptr, false);
    ASSERT_TRUE(expected.is_array());
    ASSERT_EQ(expected.size(), kInputs.size());
    for (size_t i = 0; i < kInputs.size(); ++i) {
        EXPECT_EQ(platform::EscapeUrl(kInputs[i]), expected[i].get<std::string>())
            << "input #" << i << ": " << kInputs[i];
    }
}

// One input with the result of each step: "a+b c" becomes a%2Bb+c, and then a%2Bb%20c.
struct KnownCase {
    const char* input;
    const char* formEncoded;
    const char* escaped;
};

// The two steps apart: a literal plus is %2B before the replacement, so only
// spaces end up as %20.
TEST(WebFormEscape, PlusOfTheTextStaysDistinctFromSpaces) {
    const KnownCase cases[] = {
        {"Skyvault Feedback", "Skyvault+Feedback", "Skyvault%20Feedback"},
        {"a+b c", "a%2Bb+c", "a%2Bb%20c"},
        {"\n", "%0A", "%0A"},
        {"é", "%C3%A9", "%C3%A9"},
    };
    for (const KnownCase& c : cases) {
        EXPECT_EQ(platform::FormEncode(c.input), c.formEncoded) << c.input;
        EXPECT_EQ(platform::EscapeUrl(c.input), c.escaped) << c.input;
    }
}

} // namespace
} // namespace platform_test
