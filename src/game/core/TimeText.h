#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace game {

// The time texts of the HUD and the menu, written with composite formats
// such as "{0:00} : {1:00}" or "{0:0}:{1:00}". A placeholder {n} or {n:00..}
// takes values[n] rounded to a whole number, halves away from zero (59.6
// shows as 60), with at least as many digits as zeros, left-padded, and a
// minus sign in front when the rounded value is below zero ("-01"). "{{" and
// "}}" write single braces. A placeholder that names no value or carries
// another format is written as it stands. NaN writes "NaN", infinities
// "Infinity" and "-Infinity".
std::string FormatTime(std::string_view format, std::initializer_list<float> values);
std::string FormatTime(std::string_view format, std::span<const float> values);
// The same into a reused string: no allocation once it has the capacity
// (the running label is rewritten every tenth of a second).
void FormatTimeInto(std::string& out, std::string_view format, std::span<const float> values);

// A clock reading split the way the run clock and the HUD show it.
struct TimeParts {
    float minutes = 0;  // floor(time / 60)
    float seconds = 0;  // time mod 60, with its fraction
    float fraction = 0; // (time * 1000) mod 1000: milliseconds within the second
};
// The remainders keep the sign of time, like the clocks' own arithmetic.
TimeParts SplitTime(float time);

} // namespace game
