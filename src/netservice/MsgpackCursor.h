#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A bounded msgpack reader for the paths that read a message without building
// it (the server's relay, the client's streams). Run IsAcceptableMsgpack on
// the whole message first; the cursor then only needs its own bounds checks.
namespace netservice::msgpack {

// One msgpack head: the type as the decoder would see it and, for numbers,
// the value; for strings, arrays and maps the length or element count.
struct Head {
    enum class Type : uint8_t { Unsigned, Signed, Float, Nil, Bool, String, Array, Map };
    Type type = Type::Nil;
    uint64_t value = 0;     // Signed: the two's complement bits; Float: the IEEE bits
    uint8_t floatBytes = 0; // Float: 4 or 8
};

// Every read checks what is left, so no input reads past the buffer.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    size_t Pos() const { return m_Pos; }
    size_t Left() const { return m_Bytes.size() - m_Pos; }
    std::span<const uint8_t> Since(size_t start) const {
        return m_Bytes.subspan(start, m_Pos - start);
    }

    bool Skip(uint64_t n) {
        if (n > Left()) {
            return false;
        }
        m_Pos += static_cast<size_t>(n);
        return true;
    }

    bool Uint(size_t width, uint64_t& out) {
        if (width > Left()) {
            return false;
        }
        out = 0;
        for (size_t i = 0; i < width; ++i) {
            out = (out << 8) | m_Bytes[m_Pos++];
        }
        return true;
    }

    // Reads a head; a number's payload is read with it, a string's is not.
    bool ReadHead(Head& head) {
        if (Left() == 0) {
            return false;
        }
        const uint8_t tag = m_Bytes[m_Pos++];
        using T = Head::Type;
        if (tag <= 0x7F) {
            head = {T::Unsigned, tag};
            return true;
        }
        if (tag >= 0xE0) {
            head = {T::Signed,
                    static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(tag)))};
            return true;
        }
        if (tag <= 0x8F) {
            head = {T::Map, tag & 0x0Fu};
            return true;
        }
        if (tag <= 0x9F) {
            head = {T::Array, tag & 0x0Fu};
            return true;
        }
        if (tag <= 0xBF) {
            head = {T::String, tag & 0x1Fu};
            return true;
        }
        switch (tag) {
        case 0xC0:
            head = {T::Nil, 0};
            return true;
        case 0xC2:
        case 0xC3:
            head = {T::Bool, tag == 0xC3 ? 1u : 0u};
            return true;
        case 0xCA:
        case 0xCB:
            head.type = T::Float;
            head.floatBytes = tag == 0xCA ? 4 : 8;
            return Uint(head.floatBytes, head.value);
        case 0xCC:
        case 0xCD:
        case 0xCE:
        case 0xCF:
            head.type = T::Unsigned;
            return Uint(size_t{1} << (tag - 0xCC), head.value);
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3: {
            const size_t width = size_t{1} << (tag - 0xD0);
            uint64_t raw = 0;
            if (!Uint(width, raw)) {
                return false;
            }
            const unsigned shift = static_cast<unsigned>(64 - 8 * width);
            head = {T::Signed, static_cast<uint64_t>(static_cast<int64_t>(raw << shift) >> shift)};
            return true;
        }
        case 0xD9:
        case 0xDA:
        case 0xDB:
            head.type = T::String;
            return Uint(tag == 0xD9 ? 1 : tag == 0xDA ? 2 : 4, head.value);
        case 0xDC:
        case 0xDD:
            head.type = T::Array;
            return Uint(tag == 0xDC ? 2 : 4, head.value);
        case 0xDE:
        case 0xDF:
            head.type = T::Map;
            return Uint(tag == 0xDE ? 2 : 4, head.value);
        default: // 0xC1, bin, ext: never accepted
            return false;
        }
    }

    // Skips one whole value with a count of what is still to come instead of
    // a stack, so nesting costs nothing.
    bool SkipValue();

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_Pos = 0;
};

// One top-level entry of a message map, as it came.
struct MapEntry {
    std::span<const uint8_t> whole; // key and value
    std::span<const uint8_t> value;
    bool present = false;
};

// Walks the top-level map of a message and fills entries[i] for the key
// names[i]; other keys are skipped. A repeated key: the last one counts, as
// in the decoder's map. False when bytes is not a map of string keys.
bool ReadMapEntries(std::span<const uint8_t> bytes, std::span<const std::string_view> names,
                    std::span<MapEntry> entries);

// The decoder's field tests, on entries. IntIn counts unsigned and signed
// encodings alike, as the decoder does.
bool IntIn(const MapEntry& entry, int64_t min, int64_t max, int64_t& out);
bool IsStringOf(const MapEntry& entry, uint64_t minLength, uint64_t maxLength);
// An optional array: absent is fine, present must be an array of at most max.
bool IsArrayOrAbsent(const MapEntry& entry, uint64_t max);
bool IsBoolOrAbsent(const MapEntry& entry, bool& out);

} // namespace netservice::msgpack
