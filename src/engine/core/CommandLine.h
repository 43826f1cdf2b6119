#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

// Reading the command lines of parkour and parkour-server the same way: a
// bad value is one readable line and exit code 2. The Check* functions are
// option validators: "" when the text is good, else what is wrong with it.
namespace engine::CommandLine {

// The exit code of a bad value, and of a run that cannot start.
inline constexpr int kExitError = 2;

// Parses argv into app. Nothing when the program should go on; otherwise the
// exit code: 0 after --help (printed), kExitError after a one-line message on
// the debug log.
std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv);

// 10000000 -> "10,000,000".
std::string GroupDigits(int64_t value);

// A decimal whole number in [min, max]; unit names what it counts ("frames",
// or "" for none), so the range reads "1 to 10,000,000 frames".
std::string CheckWholeNumber(std::string_view text, int64_t min, int64_t max,
                             std::string_view unit);

// Game seconds as a frame count, rounded up to whole frames of frameSeconds:
// more than 0 and at most maxFrames frames; overflow is reported, not wrapped.
std::string CheckSeconds(std::string_view text, double frameSeconds, int64_t maxFrames);
// The frame count of text that CheckSeconds accepts; 0 for any other text.
int64_t SecondsToFrames(std::string_view text, double frameSeconds, int64_t maxFrames);

// A host name (letters, digits, '-' and '.', labels of 1 to 63) or a dotted
// IPv4 address.
std::string CheckHost(std::string_view text);

// HOST:PORT with CheckHost's host and a port from 1 to 65,535.
std::string CheckHostPort(std::string_view text);

} // namespace engine::CommandLine
