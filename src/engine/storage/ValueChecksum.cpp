/*
 * Folds a key, a type code and a value, in that order, into one running 64-bit hash. The typed
 * functions share the key and type prefix and differ in how they feed the value. ChecksumOfRow
 * picks among them by the storage class SQLite reports, so a stored row gives the same number as a
 * direct call with that value.
 */
#include "engine/storage/ValueChecksum.h"

#include <sqlite3.h>

#include <bit>
#include <limits>

namespace engine {
namespace {

constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;

struct Fnv {
    uint64_t hash = kOffset;
    void Bytes(std::string_view bytes) {
        for (char c : bytes) {
            // Without the cast, a signed char holding 0xE9 would sign-extend and flip the upper 56
            // bits too.
            hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
        }
    }
    void Word(uint64_t word) {
        // Shifting out the low byte first gives the same result on any byte order.
        for (int i = 0; i < 8; ++i) {
            hash = (hash ^ ((word >> (8 * i)) & 0xffu)) * kPrime;
        }
    }
    // Lengths first, so "ab"+"c" and "a"+"bc" differ.
    void Head(std::string_view key, int64_t type) {
        Word(key.size());
        Bytes(key);
        Word(static_cast<uint64_t>(type));
    }
    int64_t Result() const { return static_cast<int64_t>(hash); }
};

} // namespace

int64_t ChecksumInt(std::string_view key, int64_t type, int64_t value) {
    Fnv fnv;
    fnv.Head(key, type);
    fnv.Word(static_cast<uint64_t>(value));
    return fnv.Result();
}

int64_t ChecksumFloat(std::string_view key, int64_t type, double value) {
    Fnv fnv;
    fnv.Head(key, type);
    // SQLite keeps a NaN as NULL: every NaN is the same stored value.
    fnv.Word(value != value ? std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN())
                            : std::bit_cast<uint64_t>(value));
    return fnv.Result();
}

int64_t ChecksumString(std::string_view key, int64_t type, std::string_view value) {
    Fnv fnv;
    fnv.Head(key, type);
    fnv.Word(value.size());
    fnv.Bytes(value);
    return fnv.Result();
}

int64_t ChecksumOfRow(std::string_view key, const StatementRun& row, int typeColumn,
                      int valueColumn) {
    const int64_t type = row.ColumnInt(typeColumn);
    // The storage class changes the hash: integer 1 feeds the word 1, real 1.0 feeds
    // 0x3FF0000000000000.
    switch (row.ColumnType(valueColumn)) {
    case SQLITE_INTEGER:
        return ChecksumInt(key, type, row.ColumnInt(valueColumn));
    case SQLITE_FLOAT:
        return ChecksumFloat(key, type, row.ColumnDouble(valueColumn));
    case SQLITE_NULL:
        return ChecksumFloat(key, type, std::numeric_limits<double>::quiet_NaN());
    default:
        // Text, and a blob read as its bytes.
        return ChecksumString(key, type, row.ColumnText(valueColumn));
    }
}

} // namespace engine
