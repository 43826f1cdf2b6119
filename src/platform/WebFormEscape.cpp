/*
 * Percent-encodes text byte by byte. FormEncode does the work for both forms, and EscapeUrl only
 * rewrites the plus signs in its result.
 */
#include "platform/WebFormEscape.h"

namespace platform {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

constexpr char kHex[] = "0123456789ABCDEF";

} // namespace

std::string FormEncode(std::string_view text) {
    std::string out;
    // Room for the worst case, three characters for each byte.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // The high four bits come first: byte 0xC3 gives 12 and 3, so "%C3". The byte must be
            // unsigned, or the index could be negative.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string EscapeUrl(std::string_view text) {
    const std::string encoded = FormEncode(text);
    std::string out;
    out.reserve(encoded.size());
    for (char c : encoded) {
        if (c == '+') {
            out += "%20";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace platform
