/*
 * Both lookups scan the small constant table from the top and return a pointer into it, so callers
 * never free it and need only test for null.
 */
#include "game/player/ControlScheme.h"

namespace game {

const ControlScheme* FindSchemeByValue(std::string_view value) {
    for (const ControlScheme& scheme : kControlSchemes) {
        if (scheme.value == value) {
            return &scheme;
        }
    }
    return nullptr;
}

const ControlScheme* FindSchemeByButton(std::string_view buttonId) {
    for (const ControlScheme& scheme : kControlSchemes) {
        if (scheme.buttonId == buttonId) {
            return &scheme;
        }
    }
    return nullptr;
}

} // namespace game
