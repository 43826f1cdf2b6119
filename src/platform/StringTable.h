#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

// One language's texts by key, read from a comma-separated table: the first
// record is a header and is skipped; on every other record the first column
// is the key and the next non-empty column the text. Records with an empty
// key or without text are skipped; a repeated key is logged as
// "Key <key> already exist" and the first occurrence stays.
class StringTable {
public:
    // Replaces the contents with the table in text. sourceName names the
    // file in log lines about malformed text.
    void Parse(std::string_view text, std::string_view sourceName);
    void Clear() { m_Texts.clear(); }

    // Null when the table has no such key.
    const std::string* Find(std::string_view key) const;
    size_t Size() const { return m_Texts.size(); }
    const std::map<std::string, std::string, std::less<>>& Entries() const { return m_Texts; }

private:
    std::map<std::string, std::string, std::less<>> m_Texts;
};

} // namespace platform
