/*
 * Fills a sorted map of texts from the records ReadCsv passes to a callback, and looks them up by
 * key. Each Parse starts from an empty map.
 */
#include "platform/StringTable.h"

#include "engine/core/Log.h"
#include "platform/CsvReader.h"

namespace platform {

void StringTable::Parse(std::string_view text, std::string_view sourceName) {
    m_Texts.clear();
    bool header = true;
    const CsvReadResult read = ReadCsv(text, [this, &header](const CsvRecord& record) {
        if (header) {
            header = false;
            return;
        }
        if (record.fields.empty() || record.fields[0].empty()) {
            return;
        }
        const std::string& key = record.fields[0];
        // A record "play,,Start" stores "Start" under "play"; the return then ends the record, so
        // later columns are ignored. A repeated key is logged only if it has a text.
        for (size_t i = 1; i < record.fields.size(); ++i) {
            if (record.fields[i].empty()) {
                continue;
            }
            if (m_Texts.contains(key)) {
                engine::Debug::LogFormat("Key {} already exist", key);
            } else {
                m_Texts.emplace(key, record.fields[i]);
            }
            return;
        }
    });
    if (read.unterminatedQuote) {
        engine::Debug::LogFormat("{}: the quoted field opened on line {} is never closed",
                                 sourceName, read.unterminatedQuoteLine);
    }
}

// The pointer leads into the map and is valid until the next Parse or Clear.
const std::string* StringTable::Find(std::string_view key) const {
    const auto it = m_Texts.find(key);
    return it != m_Texts.end() ? &it->second : nullptr;
}

} // namespace platform
