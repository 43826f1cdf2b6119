/*
 * Walks MessagePack bytes once, building no values, to decide whether a recursive parser may have
 * them. A reader moves through the input while a fixed stack counts what each open container still
 * awaits, so nesting uses neither call depth nor heap memory. Truncated input, left-over bytes,
 * map keys that are not strings, bad UTF-8, non-finite floats, binary and extension types and deep
 * nesting are refused. Duplicate map keys pass.
 */
#include "netservice/MsgpackCheck.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace netservice {
namespace {

// Sizes the fixed stack, so a larger maxDepth from the caller is cut down to this.
constexpr size_t kMaxDepthSupported = 32;

struct Level {
    uint64_t remaining = 0; // elements left; a map counts keys and values
    bool isMap = false;
};

// Byte() and Uint() check the bounds and leave the position alone on failure. Take() checks
// nothing, so Has() must come first.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    // m_Pos never passes the end, so the subtraction cannot wrap, whereas adding a huge n to m_Pos
    // could.
    bool Has(size_t n) const { return m_Bytes.size() - m_Pos >= n; }
    size_t Left() const { return m_Bytes.size() - m_Pos; }
    bool AtEnd() const { return m_Pos == m_Bytes.size(); }

    bool Byte(uint8_t& out) {
        if (!Has(1)) {
            return false;
        }
        out = m_Bytes[m_Pos++];
        return true;
    }

    bool Uint(size_t width, uint64_t& out) {
        if (!Has(width)) {
            return false;
        }
        out = 0;
        for (size_t i = 0; i < width; ++i) {
            out = (out << 8) | m_Bytes[m_Pos++];
        }
        return true;
    }

    std::span<const uint8_t> Take(size_t n) {
        auto part = m_Bytes.subspan(m_Pos, n);
        m_Pos += n;
        return part;
    }

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_Pos = 0;
};

bool IsValidUtf8(std::span<const uint8_t> s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = s[i];
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes: a lone C3 has extra 1 and one byte left, so it
        // fails.
        if (s.size() - i <= extra) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, and ED A0 80 decodes to the
        // surrogate D800; both are refused.
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

bool IsAcceptableMsgpack(std::span<const uint8_t> bytes, size_t maxDepth) {
    if (maxDepth > kMaxDepthSupported) {
        maxDepth = kMaxDepthSupported;
    }
    Reader in(bytes);
    // The extra slot is for the top-level value at index 0, which is not a nesting level.
    std::array<Level, kMaxDepthSupported + 1> stack{};
    size_t depth = 0;
    stack[0] = Level{1, false}; // the one top-level value
    bool done = false;

    while (!done) {
        Level& level = stack[depth];
        // A map starts with an even count, so an even remainder means a key is due: with one pair,
        // 2 is the key and 1 the value. This must be read before the decrement.
        const bool isKey = level.isMap && level.remaining % 2 == 0;
        --level.remaining;

        uint8_t tag = 0;
        if (!in.Byte(tag)) {
            return false;
        }
        uint64_t length = 0;
        bool isString = false;
        bool isContainer = false;
        bool isMap = false;

        if (tag <= 0x7F || tag >= 0xE0) {
            // fixint
        } else if (tag <= 0x8F) {
            isContainer = isMap = true;
            length = tag & 0x0F;
        } else if (tag <= 0x9F) {
            isContainer = true;
            length = tag & 0x0F;
        } else if (tag <= 0xBF) {
            isString = true;
            length = tag & 0x1F;
        } else {
            switch (tag) {
            case 0xC0: // nil
            case 0xC2: // false
            case 0xC3: // true
                break;
            case 0xCA: {
                uint64_t raw = 0;
                if (!in.Uint(4, raw)) {
                    return false;
                }
                if (!std::isfinite(std::bit_cast<float>(static_cast<uint32_t>(raw)))) {
                    return false;
                }
                break;
            }
            case 0xCB: {
                uint64_t raw = 0;
                if (!in.Uint(8, raw)) {
                    return false;
                }
                if (!std::isfinite(std::bit_cast<double>(raw))) {
                    return false;
                }
                break;
            }
            // Integer payloads go into length only to be stepped over; with neither flag set,
            // nothing below uses the number.
            case 0xCC:
            case 0xD0:
                if (!in.Uint(1, length)) {
                    return false;
                }
                break;
            case 0xCD:
            case 0xD1:
                if (!in.Uint(2, length)) {
                    return false;
                }
                break;
            case 0xCE:
            case 0xD2:
                if (!in.Uint(4, length)) {
                    return false;
                }
                break;
            case 0xCF:
            case 0xD3:
                if (!in.Uint(8, length)) {
                    return false;
                }
                break;
            case 0xD9:
            case 0xDA:
            case 0xDB:
                isString = true;
                if (!in.Uint(tag == 0xD9 ? 1 : tag == 0xDA ? 2 : 4, length)) {
                    return false;
                }
                break;
            case 0xDC:
            case 0xDD:
                isContainer = true;
                if (!in.Uint(tag == 0xDC ? 2 : 4, length)) {
                    return false;
                }
                break;
            case 0xDE:
            case 0xDF:
                isContainer = isMap = true;
                if (!in.Uint(tag == 0xDE ? 2 : 4, length)) {
                    return false;
                }
                break;
            default: // 0xC1, bin, ext, fixext
                return false;
            }
        }

        // Checked before any push, so a container used as a key fails here as well.
        if (isKey && !isString) {
            return false;
        }
        if (isString) {
            if (!in.Has(length) || !IsValidUtf8(in.Take(length))) {
                return false;
            }
        } else if (isContainer) {
            // Lengths come from at most four bytes, so doubling cannot overflow 64 bits.
            const uint64_t elements = isMap ? length * 2 : length;
            // Every element takes at least one byte, so a count past what is
            // left is a lie; checking it here bounds the walk by the input.
            if (elements > in.Left()) {
                return false;
            }
            // An empty container is already complete and goes on to the pop loop; one with
            // elements must skip it until they are read.
            if (elements > 0) {
                // Empty containers are not pushed and so cost no depth: with a maxDepth of 1, [[]]
                // passes and [[7]] fails.
                if (depth + 1 > maxDepth) {
                    return false;
                }
                stack[++depth] = Level{elements, isMap};
                continue;
            }
        }

        // Pop every container that this value completed.
        while (stack[depth].remaining == 0) {
            // In [[7]], the 7 completes the inner array, that completes the outer one, and the
            // loop reaches the top-level slot, which ends the walk.
            if (depth == 0) {
                done = true;
                break;
            }
            --depth;
        }
    }
    // Bytes after the one top-level value make the input unacceptable.
    return in.AtEnd();
}

} // namespace netservice
