#pragma once

#include "engine/storage/SqliteStatement.h"

#include <cstdint>
#include <string_view>

namespace engine {

// The checksum kept beside each stored value (FNV-1a over the key, the type
// code and the value's bytes). Any one changed byte of them changes it. The
// numbers are stored in files: never change the rule.
int64_t ChecksumInt(std::string_view key, int64_t type, int64_t value);
int64_t ChecksumFloat(std::string_view key, int64_t type, double value);
int64_t ChecksumString(std::string_view key, int64_t type, std::string_view value);

// The checksum of a row's value as stored: (type at typeColumn, value at
// valueColumn); a NULL value is a stored NaN. Allocates nothing.
int64_t ChecksumOfRow(std::string_view key, const StatementRun& row, int typeColumn,
                      int valueColumn);

} // namespace engine
