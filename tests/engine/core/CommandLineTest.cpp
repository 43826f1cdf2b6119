/*
 * Pins down the exact results and messages of the command line helpers: digit grouping, checks on
 * option text, conversion of seconds to frames, and the parse call that turns a CLI11 outcome into
 * an exit code and a log line. The checks return an empty string for accepted text, which is also
 * how a CLI11 validator reports success, so the parse test can plug one straight into an option.
 * Two tables drive most of the cases, and small wrappers fix the limits so that a row needs only
 * the text and the expected message.
 */
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "support/CaseName.h"

#include <CLI/CLI.hpp>

#include <gtest/gtest.h>

namespace {

namespace Cmd = engine::CommandLine;

// A frame lasts 1/60 s, so the cap of 10,000,000 frames is about 166,666.67 s. The messages show
// that as 166,666 seconds.
constexpr double kFrame = 1.0 / 60.0;
constexpr int64_t kMaxFrames = 10'000'000;

TEST(CommandLineTest, GroupDigitsInThrees) {
    EXPECT_EQ(Cmd::GroupDigits(0), "0");
    EXPECT_EQ(Cmd::GroupDigits(999), "999");
    EXPECT_EQ(Cmd::GroupDigits(1000), "1,000");
    EXPECT_EQ(Cmd::GroupDigits(10'000'000), "10,000,000");
    EXPECT_EQ(Cmd::GroupDigits(-1'234'567), "-1,234,567");
    // The lowest int64_t has no positive counterpart, so grouping it by negating first would
    // overflow.
    EXPECT_EQ(Cmd::GroupDigits(INT64_MIN), "-9,223,372,036,854,775,808");
}

// A check's verdict on one text: "" when accepted, else the whole message.
struct CheckCase {
    const char* name;
    // A plain function pointer, so a check that also needs limits is wrapped below in a function
    // that takes the text alone.
    std::string (*check)(std::string_view);
    const char* text;
    const char* message;
};

// The last argument is the unit that ends the message, as in "1 to 10,000,000 frames".
std::string Frames(std::string_view text) {
    return Cmd::CheckWholeNumber(text, 1, kMaxFrames, "frames");
}
// The upper limit is given in frames, so the longest accepted time depends on the frame length as
// well.
std::string Seconds(std::string_view text) {
    return Cmd::CheckSeconds(text, kFrame, kMaxFrames);
}
std::string Host(std::string_view text) {
    return Cmd::CheckHost(text);
}
// A bad host part is reported with the host check's own message and quotes that part alone: "a
// b:1" complains about "a b".
std::string HostPort(std::string_view text) {
    return Cmd::CheckHostPort(text);
}

constexpr const char* kSecondsRange = "more than 0 and at most 166,666 seconds (10,000,000 frames)";

class CommandLineCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CommandLineCheckTest, Message) {
    const CheckCase& row = GetParam();
    EXPECT_EQ(row.check(row.text), row.message) << row.text;
}

// Numbers that can be read are shown regrouped, while text that is no number or does not fit in 64
// bits is quoted as typed, and long text is cut and ends in dots. For seconds, 166666.66 passes
// because it is 9,999,999.6 frames, but 166667 would be 10,000,020. The words "nan" and "inf"
// count as no number at all. Dotted text made only of numbers is judged as an IPv4 address, so
// "1.2.3" is not accepted as a host name.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineCheckTest,
    testing::Values(
        CheckCase{"frames_one", Frames, "1", ""}, CheckCase{"frames_most", Frames, "10000000", ""},
        CheckCase{"frames_zero", Frames, "0", "0 is not in 1 to 10,000,000 frames"},
        CheckCase{"frames_negative", Frames, "-3", "-3 is not in 1 to 10,000,000 frames"},
        CheckCase{"frames_past_most", Frames, "10000001",
                  "10,000,001 is not in 1 to 10,000,000 frames"},
        CheckCase{"frames_past_int64", Frames, "99999999999999999999",
                  "\"99999999999999999999\" is not in 1 to 10,000,000 frames"},
        CheckCase{"frames_exponent", Frames, "1e3",
                  "\"1e3\" is not a whole number from 1 to 10,000,000 frames"},
        CheckCase{"frames_empty", Frames, "",
                  "\"\" is not a whole number from 1 to 10,000,000 frames"},
        CheckCase{"frames_long_text", Frames, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                  "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a whole number from 1 "
                  "to 10,000,000 frames"},
        CheckCase{"seconds_two", Seconds, "2", ""},
        CheckCase{"seconds_tiny", Seconds, "1e-300", ""},
        CheckCase{"seconds_most", Seconds, "166666.66", ""},
        CheckCase{"seconds_past_most", Seconds, "166667",
                  "\"166667\" is not more than 0 and at most 166,666 seconds (10,000,000 "
                  "frames)"},
        CheckCase{"seconds_huge", Seconds, "1e10",
                  "\"1e10\" is not more than 0 and at most 166,666 seconds (10,000,000 frames)"},
        CheckCase{"seconds_largest_double", Seconds, "1.7976931348623157e308",
                  "\"1.7976931348623157e308\" is not more than 0 and at most 166,666 seconds "
                  "(10,000,000 frames)"},
        CheckCase{"seconds_zero", Seconds, "0",
                  "\"0\" is not more than 0 and at most 166,666 seconds (10,000,000 frames)"},
        CheckCase{"seconds_negative", Seconds, "-1",
                  "\"-1\" is not more than 0 and at most 166,666 seconds (10,000,000 frames)"},
        CheckCase{"seconds_nan", Seconds, "nan",
                  "\"nan\" is not a number of seconds more than 0 and at most 166,666 seconds "
                  "(10,000,000 frames)"},
        CheckCase{"seconds_inf", Seconds, "inf",
                  "\"inf\" is not a number of seconds more than 0 and at most 166,666 seconds "
                  "(10,000,000 frames)"},
        CheckCase{"host_name", Host, "localhost", ""},
        CheckCase{"host_dotted_name", Host, "rooms.example-host.org", ""},
        CheckCase{"host_ipv4", Host, "127.0.0.1", ""},
        CheckCase{"host_space", Host, "a b", "\"a b\" is not a host name or IPv4 address"},
        CheckCase{"host_empty", Host, "", "\"\" is not a host name or IPv4 address"},
        CheckCase{"host_empty_label", Host, "a..b", "\"a..b\" is not a host name or IPv4 address"},
        CheckCase{"host_leading_dash", Host, "-a", "\"-a\" is not a host name or IPv4 address"},
        CheckCase{"host_ipv4_part_too_big", Host, "256.1.1.1",
                  "\"256.1.1.1\" is not a host name or IPv4 address"},
        CheckCase{"host_ipv4_three_parts", Host, "1.2.3",
                  "\"1.2.3\" is not a host name or IPv4 address"},
        CheckCase{"host_port", HostPort, "127.0.0.1:27960", ""},
        CheckCase{"host_port_name", HostPort, "localhost:1", ""},
        CheckCase{"host_port_no_port", HostPort, "localhost", "\"localhost\" is not HOST:PORT"},
        CheckCase{"host_port_two_colons", HostPort, "h:1:2", "\"h:1:2\" is not HOST:PORT"},
        CheckCase{"host_port_space", HostPort, "a b:1",
                  "\"a b\" is not a host name or IPv4 address"},
        CheckCase{"host_port_no_host", HostPort, ":1", "\"\" is not a host name or IPv4 address"},
        CheckCase{"host_port_zero", HostPort, "h:0", "port 0 is not in 1 to 65,535"},
        CheckCase{"host_port_too_big", HostPort, "h:65536", "port 65,536 is not in 1 to 65,535"},
        CheckCase{"host_port_text", HostPort, "h:http",
                  "port \"http\" is not a whole number from 1 to 65,535"}),
    testing_support::CaseName<CheckCase>);

// Part frames round up, so 0.01 s, or 0.6 frames, becomes 1, and any accepted time runs at least
// one frame. That leaves 0 free to mean refused text. 2 s must still give exactly 120, though 1/60
// has no exact double and the division could land slightly above.
TEST(CommandLineTest, SecondsRoundUpToWholeFrames) {
    EXPECT_EQ(Cmd::SecondsToFrames("2", kFrame, kMaxFrames), 120) << "not 121";
    EXPECT_EQ(Cmd::SecondsToFrames("0.5", kFrame, kMaxFrames), 30);
    EXPECT_EQ(Cmd::SecondsToFrames("0.01", kFrame, kMaxFrames), 1);
    EXPECT_EQ(Cmd::SecondsToFrames("1e-300", kFrame, kMaxFrames), 1) << "a positive time runs";
    // 9,999,999.6 frames round up to the cap itself, which is still allowed.
    EXPECT_EQ(Cmd::SecondsToFrames("166666.66", kFrame, kMaxFrames), kMaxFrames);
    EXPECT_EQ(Cmd::SecondsToFrames("1e10", kFrame, kMaxFrames), 0);
    EXPECT_EQ(Cmd::SecondsToFrames("nan", kFrame, kMaxFrames), 0);
}

// Parse's answer and what it logged, for one command line.
struct ParseCase {
    const char* name;
    std::vector<const char*> args;
    // Empty when the program should carry on; otherwise the exit code, 0 after the help text and 2
    // for a bad command line.
    std::optional<int> code;
    const char* logged; // "" when nothing should be
};

class CommandLineParseTest : public testing::TestWithParam<ParseCase> {};

// Runs a real CLI11 parser with one option and watches three outputs: the returned code, the
// captured log and standard output, which is swallowed.
TEST_P(CommandLineParseTest, ExitCodeAndOneLine) {
    CLI::App app{"test program"};
    int frames = 0;
    // The check sees the raw text. CLI11 takes a non-empty return as failure, and the message ends
    // up behind the option name, as in "--frames: 0 is not in 1 to 10,000,000 frames".
    app.add_option("--frames", frames)->check([](const std::string& text) {
        return Cmd::CheckWholeNumber(text, 1, kMaxFrames, "frames");
    });
    // The first argument is the program name, which the parser does not treat as an option.
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    // The error lines are expected here, so they are kept off the console and read from the
    // capture instead.
    engine::Debug::SetStderrEnabled(false);
    engine::LogCapture capture;
    testing::internal::CaptureStdout();
    const std::optional<int> code = Cmd::Parse(app, static_cast<int>(argv.size()), argv.data());
    // Ends the capture begun above; the help text it returns is dropped on purpose.
    testing::internal::GetCapturedStdout();
    // Switched back on before the checks, since a failing ASSERT leaves the function early and
    // would skip it.
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(code, GetParam().code);
    const std::string logged = GetParam().logged;
    if (logged.empty()) {
        EXPECT_TRUE(capture.Lines().empty());
    } else {
        // An ASSERT, because the next line reads the first element and needs it to exist.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0], logged);
    }
}

// Messages from the option's own check and from CLI11 itself come out in the same form, each on
// one line with the hint about --help added.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParseTest,
    testing::Values(
        ParseCase{"good", {"--frames", "5"}, std::nullopt, ""},
        ParseCase{"help", {"--help"}, 0, ""},
        ParseCase{"bad_value",
                  {"--frames", "0"},
                  2,
                  "--frames: 0 is not in 1 to 10,000,000 frames (--help lists the options)"},
        ParseCase{"unknown_option",
                  {"--fly"},
                  2,
                  "The following argument was not expected: --fly (--help lists the options)"},
        ParseCase{"missing_value",
                  {"--frames"},
                  2,
                  "--frames: 1 required INT missing (--help lists the options)"}),
    testing_support::CaseName<ParseCase>);

} // namespace
