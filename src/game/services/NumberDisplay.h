#pragma once

#include <string>

namespace game {

// value with `decimals` decimals: scaled, rounded to the nearest integer with
// exact halves going to the even neighbour, scaled back and written in the
// shortest form ("0.12" for 0.125 and 2, "0.1" for 0.125 and 1, "0" for 0).
std::string FormatRounded(double value, int decimals);

} // namespace game
