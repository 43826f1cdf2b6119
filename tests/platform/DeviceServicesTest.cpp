/*
 * Tests the platform's answers about the device and its opening of links. The os-release parser
 * and the link filter are checked from tables of input and expected result. UrlOpener::Open is
 * then run in both modes: Record keeps accepted links in a list, System starts an xdg-open looked
 * up through PATH, which the tests replace. Mode, list and PATH are shared by the whole process,
 * so the order of setting and restoring them matters.
 */
#include "platform/DeviceInfo.h"
#include "platform/UrlOpener.h"

#include "PlatformTestSupport.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace platform_test {
namespace {

struct OsReleaseCase {
    const char* name;
    const char* text;
    const char* expected;
};

// PRETTY_NAME wins when it has a value. Otherwise NAME is used, joined with VERSION if there is
// one: Fedora and 39 (Workstation) become Fedora 39 (Workstation). Backslash escapes are resolved
// inside double quotes, but kept between single quotes.
const OsReleaseCase kOsReleaseCases[] = {
    {"pretty name quoted",
     "NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\n"
     "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
     "Debian GNU/Linux 12 (bookworm)"},
    {"bare value", "PRETTY_NAME=Arch\n", "Arch"},
    {"single quotes are literal", "PRETTY_NAME='It\\'s'\n", "It\\'s"},
    {"escaped double quote", "PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
    {"name and version without pretty name", "NAME=Fedora\nVERSION=\"39 (Workstation)\"\n",
     "Fedora 39 (Workstation)"},
    {"name only", "NAME=Alpine\n", "Alpine"},
    {"comments, blanks and junk lines", "# comment\n\njunk line\nPRETTY_NAME=\"X 1\"\n", "X 1"},
    {"CRLF and spaces", "PRETTY_NAME = \"Ubuntu 24.04\" \r\n", "Ubuntu 24.04"},
    {"empty pretty name falls back", "PRETTY_NAME=\"\"\nNAME=Gentoo\n", "Gentoo"},
    {"nothing usable", "ID=debian\n", ""},
};

class OsReleaseCases : public testing::TestWithParam<OsReleaseCase> {};

TEST_P(OsReleaseCases, ReadsTheDisplayName) {
    EXPECT_EQ(platform::ParseOsReleaseName(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(OsRelease, OsReleaseCases, testing::ValuesIn(kOsReleaseCases),
                         testing_support::CaseName<OsReleaseCase>);

TEST(DeviceInfo, DescribesThisMachine) {
    EXPECT_FALSE(platform::DeviceInfo::Model().empty());
    // The kernel is always known through uname.
    EXPECT_NE(platform::DeviceInfo::OperatingSystem().find("Linux"), std::string::npos)
        << platform::DeviceInfo::OperatingSystem();
}

struct UrlCase {
    const char* url;
    bool allowed;
};

TEST(UrlOpener, AcceptsOnlyWebAndMailLinks) {
    const UrlCase cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/x?y=1", true},
        {"mailto:team@example.org?subject=Hi%20there&body=a%0Ab", true},
        {"MailTo:team@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"https:example.org", false},
        {"https:///path-only", false},
        {"mailto:", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"-https://example.org", false},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(platform::UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
    }
}

TEST(UrlOpener, RecordModeKeepsAllowedRequestsAndDropsTheRest) {
    platform::UrlOpener::SetMode(platform::UrlOpener::Mode::Record);
    platform::UrlOpener::ClearRecorded();
    using Result = platform::UrlOpener::Result;
    EXPECT_EQ(platform::UrlOpener::Open("https://example.org/store"), Result::Recorded);
    EXPECT_EQ(platform::UrlOpener::Open("file:///etc/passwd"), Result::Rejected);
    EXPECT_EQ(platform::UrlOpener::Open("mailto:a@example.org"), Result::Recorded);
    ASSERT_EQ(platform::UrlOpener::Recorded().size(), 2u);
    EXPECT_EQ(platform::UrlOpener::Recorded()[0], "https://example.org/store");
    EXPECT_EQ(platform::UrlOpener::Recorded()[1], "mailto:a@example.org");
    // The list is shared, and the System test below expects to find it empty.
    platform::UrlOpener::ClearRecorded();
}

// System mode starts the opener directly: the link reaches it as one
// argument and nothing in it is run by a shell.
TEST(UrlOpener, SystemModeStartsTheOpenerWithoutAShell) {
    TempDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string received = dir.Path() + "/received.txt";
    // The script writes to a .tmp name and then renames it, so the wait loop below, which looks
    // just for the final name, cannot catch a half-written file.
    dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + received +
                                  ".tmp' && mv '" + received + ".tmp' '" + received + "'\n");
    chmod((dir.Path() + "/bin/xdg-open").c_str(), 0755);

    const char* oldPath = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // The script's folder comes first so that its xdg-open is found before an installed one; the
    // system folders stay for mv.
    setenv("PATH", (dir.Path() + "/bin:/usr/bin:/bin").c_str(), 1);
    platform::UrlOpener::SetMode(platform::UrlOpener::Mode::System);
    // A shell would run touch and create pwned. ${IFS} takes the place of a space, since a link
    // with a real space is refused before any opener starts.
    const std::string url = "https://example.org/$(touch${IFS}" + dir.Path() + "/pwned);x=`id`";
    const auto result = platform::UrlOpener::Open(url);
    // Mode and PATH are restored ahead of the assertion, which would leave the test on failure.
    platform::UrlOpener::SetMode(platform::UrlOpener::Mode::Record);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(result, platform::UrlOpener::Result::Started);

    // The opener runs detached; wait for what it wrote.
    for (int i = 0; i < 500 && !std::filesystem::exists(received); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string text;
    ASSERT_TRUE(engine::ReadTextFile(received, text));
    EXPECT_EQ(text, "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/pwned"));
    EXPECT_TRUE(platform::UrlOpener::Recorded().empty());
}

TEST(UrlOpener, SystemModeWithoutAnOpenerFails) {
    TempDirectory dir;
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // PATH holds just an empty folder, so no xdg-open can be found.
    setenv("PATH", dir.Path().c_str(), 1);
    platform::UrlOpener::SetMode(platform::UrlOpener::Mode::System);
    const auto result = platform::UrlOpener::Open("https://example.org");
    platform::UrlOpener::SetMode(platform::UrlOpener::Mode::Record);
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(result, platform::UrlOpener::Result::Failed);
}

} // namespace
} // namespace platform_test
