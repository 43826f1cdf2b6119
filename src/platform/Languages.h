#pragma once

#include <array>
#include <string_view>

namespace platform {

// The languages the game offers, by the names the language panel, the flag
// table and the stored "localization" key use.
inline constexpr std::array<std::string_view, 9> kOfferedLanguages = {
    "English", "Russian", "ChineseSimplified", "German",    "Korean",
    "French",  "Polish",  "Spanish",           "Portuguese"};

inline constexpr std::string_view kDefaultLanguage = "ChineseSimplified";

// True only for one of the nine names, exactly as written (so a stored value
// can never become a path of its own choosing).
bool IsOfferedLanguage(std::string_view name);

} // namespace platform
