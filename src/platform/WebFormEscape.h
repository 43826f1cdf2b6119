#pragma once

#include <string>
#include <string_view>

namespace platform {

// Web-form encoding of text's UTF-8 bytes: letters, digits and "-._~" stay,
// a space becomes "+", every other byte becomes "%XX" (upper-case hex).
std::string FormEncode(std::string_view text);

// The escaping of mail-link parts: FormEncode, then every "+" replaced with
// "%20". A "+" of the text is already "%2B" by then, so only spaces change.
std::string EscapeUrl(std::string_view text);

} // namespace platform
