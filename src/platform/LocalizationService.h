#pragma once

#include "platform/StringTable.h"

#include <string>
#include <string_view>

namespace platform {

// The game's one localisation service: the current language, its string
// table and the captions that follow it. Created at its first use, it lives
// for the rest of the process (so across every scene load). Main thread only.
//
// Tables are read from content/Localization/<language>.csv. Only one of the
// offered language names ever becomes part of that path.
class LocalizationService {
public:
    // The shared service. At creation it takes the stored "localization"
    // when present (falling back like SetCurrentLanguage), else the default
    // language, which it does not store.
    static LocalizationService& Instance();
    // Drops the shared service; the next Instance() starts again from the
    // stored key (a restart, for tests).
    static void Reset();

    const std::string& CurrentLanguage() const { return m_Current; }
    // Stores name under "localization", loads its table and makes every
    // caption show its text at once. A name that is not offered or has no
    // table is replaced by the default language, which is then current and
    // stored.
    void SetCurrentLanguage(std::string_view name);

    // The current table's text; "[ERROR KEY <key>]" for a key it lacks and
    // "[EMPTY]" for an empty key.
    std::string GetText(std::string_view key) const;
    const StringTable& Table() const { return m_Table; }

    static constexpr std::string_view kStoredKey = "localization";

    LocalizationService(const LocalizationService&) = delete;
    LocalizationService& operator=(const LocalizationService&) = delete;

private:
    LocalizationService() = default;
    // Reads the table of an offered language; false (table unchanged) when
    // the file cannot be read.
    bool LoadTable(std::string_view language);

    std::string m_Current;
    StringTable m_Table;
};

// The path of a language's table relative to the content root.
std::string StringTablePath(std::string_view language);

} // namespace platform
