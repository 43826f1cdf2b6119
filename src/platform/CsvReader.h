#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits comma-separated text into records the way common spreadsheet CSV
// readers do: fields may be quoted with '"', a quoted field may hold commas
// and line breaks, '""' inside quotes is one quote, and a record ends at
// "\n", "\r\n" or "\r" outside quotes. A leading UTF-8 byte-order mark is
// skipped. An empty line is a record without fields.
struct CsvRecord {
    const std::vector<std::string>& fields;
    int line; // 1-based line on which the record starts
};

struct CsvReadResult {
    int records = 0;
    // The text ended inside a quoted field; its last record still counts,
    // holding what was read.
    bool unterminatedQuote = false;
    int unterminatedQuoteLine = 0;
};

CsvReadResult ReadCsv(std::string_view text, const std::function<void(const CsvRecord&)>& onRecord);

} // namespace platform
