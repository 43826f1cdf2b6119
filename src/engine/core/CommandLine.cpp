/*
 * Parses command lines and checks option values, giving one-line messages for bad ones. The Check
 * functions read text with strict helpers that accept it only when the whole of it is a value, and
 * return an empty string for good input. SecondsToFrames repeats the reading of CheckSeconds, so a
 * caller can validate first and convert the same text later. Quoted and GroupDigits shape the
 * messages.
 */
#include "engine/core/CommandLine.h"

#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::CommandLine {

namespace {

// A value quoted as given, cut short so one line stays one line.
std::string Quoted(std::string_view text) {
    // Longer text shows its first 40 characters and then "...", so 41 characters already get the
    // dots.
    constexpr size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

std::string Range(int64_t min, int64_t max, std::string_view unit) {
    std::string range = GroupDigits(min) + " to " + GroupDigits(max);
    if (!unit.empty()) {
        range += " ";
        range += unit;
    }
    return range;
}

// The whole text must be consumed: "12x", "+5", " 5" and "" give nothing, and so does a number too
// large for 64 bits.
std::optional<int64_t> ReadWhole(std::string_view text) {
    int64_t value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (text.empty() || error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

// Digits too many for any count: out of range rather than "not a number".
bool IsHugeWhole(std::string_view text) {
    // One leading minus is skipped; "-" alone leaves no digits and is not a number.
    const std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<double> ReadSeconds(std::string_view text) {
    double value = 0.0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // from_chars also reads "nan" and "inf", which are no length of time.
    if (text.empty() || error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool IsIpv4Shaped(std::string_view text) {
    return text.find_first_not_of("0123456789.") == std::string_view::npos;
}

bool IsIpv4(std::string_view text) {
    int parts = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t dot = std::min(text.find('.', start), text.size());
        const std::optional<int64_t> part = ReadWhole(text.substr(start, dot - start));
        // The length test turns away padded parts such as "0001", whose value alone would pass.
        if (!part || *part > 255 || dot - start > 3) {
            return false;
        }
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

bool IsHostLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
        return false;
    }
    for (char c : label) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // CLI11 messages may span lines; the log gets a single one.
        std::string line = e.what();
        for (char& c : line) {
            if (c == '\n') {
                c = ' ';
            }
        }
        Debug::LogFormat("{} (--help lists the options)", line);
        return kExitError;
    }
    return std::nullopt;
}

std::string GroupDigits(int64_t value) {
    std::string digits = std::to_string(value);
    const size_t first = digits.front() == '-' ? 1 : 0;
    // Works from the right, so inserted commas do not shift the positions still to come: 10000000
    // becomes 10000,000 and then 10,000,000. Starting the limit after the sign keeps -100 from
    // becoming -,100.
    for (size_t at = digits.size(); at > first + 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

std::string CheckWholeNumber(std::string_view text, int64_t min, int64_t max,
                             std::string_view unit) {
    const std::optional<int64_t> value = ReadWhole(text);
    // Must come before the general failure: a run of twenty nines does not fit 64 bits, yet it is
    // a whole number and is reported as out of range.
    if (!value && IsHugeWhole(text)) {
        return Quoted(text) + " is not in " + Range(min, max, unit);
    }
    if (!value) {
        return Quoted(text) + " is not a whole number from " + Range(min, max, unit);
    }
    if (*value < min || *value > max) {
        return GroupDigits(*value) + " is not in " + Range(min, max, unit);
    }
    return {};
}

std::string CheckSeconds(std::string_view text, double frameSeconds, int64_t maxFrames) {
    const double longest = static_cast<double>(maxFrames) * frameSeconds;
    // The seconds are cut to a whole number for the message only; the test below counts frames.
    const std::string limit = "more than 0 and at most " +
                              GroupDigits(static_cast<int64_t>(longest)) + " seconds (" +
                              GroupDigits(maxFrames) + " frames)";
    const std::optional<double> seconds = ReadSeconds(text);
    if (!seconds) {
        return Quoted(text) + " is not a number of seconds " + limit;
    }
    // Asking SecondsToFrames keeps the check and the conversion in agreement about what is too
    // long.
    if (!(*seconds > 0.0) || SecondsToFrames(text, frameSeconds, maxFrames) == 0) {
        return Quoted(text) + " is not " + limit;
    }
    return {};
}

int64_t SecondsToFrames(std::string_view text, double frameSeconds, int64_t maxFrames) {
    const std::optional<double> seconds = ReadSeconds(text);
    // 0 can stand for failure because accepted text gives at least 1 frame. With frames of 1/60
    // second, 0.025 seconds is 1.5 frames and rounds up to 2.
    if (!seconds || !(*seconds > 0.0)) {
        return 0;
    }
    // Checked in doubles before the cast: a huge count must not wrap. The
    // 1e-9 keeps 2 seconds at 120 frames rather than 121.
    // A positive time runs at least one frame.
    const double frames = std::max(1.0, std::ceil(*seconds / frameSeconds - 1e-9));
    // Written as a negated comparison so that NaN would be refused as well as infinity.
    if (!(frames <= static_cast<double>(maxFrames))) {
        return 0;
    }
    return static_cast<int64_t>(frames);
}

std::string CheckHost(std::string_view text) {
    const std::string wanted = " is not a host name or IPv4 address";
    if (text.empty() || text.size() > 253) {
        return Quoted(text) + wanted;
    }
    // Text of only digits and dots has to be a full address. "1.2.3" would otherwise pass as three
    // host labels.
    if (IsIpv4Shaped(text)) {
        return IsIpv4(text) ? std::string() : Quoted(text) + wanted;
    }
    size_t start = 0;
    // As in IsIpv4, a trailing dot leaves an empty label, so "example.com." is refused.
    while (start <= text.size()) {
        const size_t dot = std::min(text.find('.', start), text.size());
        if (!IsHostLabel(text.substr(start, dot - start))) {
            return Quoted(text) + wanted;
        }
        start = dot + 1;
    }
    return {};
}

std::string CheckHostPort(std::string_view text) {
    const size_t colon = text.find(':');
    // Exactly one colon is allowed, which also rules out IPv6 addresses.
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        return Quoted(text) + " is not HOST:PORT";
    }
    if (std::string error = CheckHost(text.substr(0, colon)); !error.empty()) {
        return error;
    }
    const std::string_view port = text.substr(colon + 1);
    // An empty port, as in "host:", fails here as not a whole number; 70000 gives "port 70,000 is
    // not in 1 to 65,535".
    if (std::string error = CheckWholeNumber(port, 1, 65535, ""); !error.empty()) {
        return "port " + error;
    }
    return {};
}

} // namespace engine::CommandLine
