#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One row read back from a damaged store, as stored.
struct SalvagedRow {
    std::string key;
    int64_t type = 0;
    // Exactly one of these holds the value, by storage class.
    enum class Storage { Integer, Real, Null, Text } storage = Storage::Null;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
    bool hasChecksum = false;
    int64_t checksum = 0;
};

struct Salvage {
    std::vector<SalvagedRow> rows;
    // Rows that were found but failed their checksum.
    int damaged = 0;
};

// Reads every row of the kv table of a damaged file that can still be read,
// in rowid order, stepping over pages that fail: a failing scan goes on row
// by row past the damage. Reads a copy beside it (<path>.reading, removed
// afterwards) and changes nothing of the file.
// Rows whose checksum does not match are left out and counted.
Salvage SalvageRows(const std::string& path);

} // namespace engine
