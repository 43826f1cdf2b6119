#include "game/services/NumberDisplay.h"

#include <cmath>
#include <fmt/format.h>

namespace game {

std::string FormatRounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // nearbyint rounds halves to even in the default rounding mode.
    double rounded = std::nearbyint(value * scale) / scale;
    if (rounded == 0.0) {
        rounded = 0.0; // no "-0"
    }
    return fmt::format("{}", rounded);
}

} // namespace game
