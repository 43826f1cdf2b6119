/*
 * Formats clock values into text through numbered placeholders and splits a time into minutes,
 * seconds and milliseconds. FormatTimeInto scans the format once from left to right, and both
 * FormatTime overloads end up in it. At each position it tries a doubled brace, then a
 * placeholder, and otherwise copies one character, so malformed input ends up as plain text and
 * never as an error.
 */
#include "game/core/TimeText.h"

#include "engine/math/Mathf.h"

#include <charconv>
#include <cmath>

namespace game {
namespace {

struct Placeholder {
    size_t index = 0;
    int minDigits = 0;
    size_t length = 0; // characters from '{' to '}' inclusive
};

// Reads "{n}" or "{n:000}" at format[pos]; false for anything else.
bool ReadPlaceholder(std::string_view format, size_t pos, Placeholder& out) {
    size_t i = pos + 1;
    size_t index = 0;
    const size_t digitsStart = i;
    // Six digits at most keep the index from overflowing; a seventh is neither ':' nor '}', so the
    // placeholder is refused.
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && i - digitsStart < 6) {
        index = index * 10 + static_cast<size_t>(format[i] - '0');
        ++i;
    }
    if (i == digitsStart || i >= format.size()) {
        return false;
    }
    int zeros = 0;
    if (format[i] == ':') {
        ++i;
        while (i < format.size() && format[i] == '0') {
            ++zeros;
            ++i;
        }
        // A colon needs at least one zero after it: "{0:}" is refused.
        if (zeros == 0) {
            return false;
        }
    }
    if (i >= format.size() || format[i] != '}') {
        return false;
    }
    // For "{1:00}" at pos 0, i stops at 5, giving index 1, two digits and length 6.
    out = {index, zeros, i - pos + 1};
    return true;
}

void AppendValue(std::string& out, float value, int minDigits) {
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    const double rounded = engine::Mathf::RoundHalfAwayFromZero(static_cast<double>(value));
    // A value that rounds to zero shows no sign: -0.4 reads 00, not -00.
    if (rounded < 0.0) {
        // The sign is written before the padding and isn't counted in it, so -1 with two digits
        // becomes "-01".
        out.push_back('-');
    }
    // Fixed notation of a whole double is exact; a float's largest value has 39 digits.
    char digits[64];
    // fabs drops the sign already written above, and also that of a negative zero.
    const std::to_chars_result written = std::to_chars(
        digits, digits + sizeof(digits), std::fabs(rounded), std::chars_format::fixed, 0);
    const auto count = static_cast<int>(written.ptr - digits);
    for (int pad = count; pad < minDigits; ++pad) {
        out.push_back('0');
    }
    out.append(digits, static_cast<size_t>(count));
}

} // namespace

void FormatTimeInto(std::string& out, std::string_view format, std::span<const float> values) {
    // The format must not view into out, which is emptied before the format is read.
    out.clear();
    size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        // Tested before placeholders, so "{{0}" writes "{0}" instead of a value.
        if ((c == '{' || c == '}') && pos + 1 < format.size() && format[pos + 1] == c) {
            out.push_back(c);
            pos += 2;
            continue;
        }
        Placeholder placeholder;
        if (c == '{' && ReadPlaceholder(format, pos, placeholder) &&
            placeholder.index < values.size()) {
            AppendValue(out, values[placeholder.index], placeholder.minDigits);
            pos += placeholder.length;
            continue;
        }
        // Only one character is consumed, so the rest of a refused placeholder is scanned again as
        // ordinary text.
        out.push_back(c);
        ++pos;
    }
}

std::string FormatTime(std::string_view format, std::span<const float> values) {
    std::string out;
    FormatTimeInto(out, format, values);
    return out;
}

std::string FormatTime(std::string_view format, std::initializer_list<float> values) {
    return FormatTime(format, std::span<const float>(values.begin(), values.size()));
}

TimeParts SplitTime(float time) {
    // 75.5 gives 1 minute, 15.5 seconds and 500 milliseconds.
    return {std::floor(time / 60.0f), std::fmod(time, 60.0f), std::fmod(time * 1000.0f, 1000.0f)};
}

} // namespace game
