/*
 * Compares names exactly, including case, so "German" is offered and "german" is not.
 */
#include "platform/Languages.h"

#include <algorithm>

namespace platform {

bool IsOfferedLanguage(std::string_view name) {
    return std::find(kOfferedLanguages.begin(), kOfferedLanguages.end(), name) !=
           kOfferedLanguages.end();
}

} // namespace platform
