#pragma once

#include "engine/storage/SqliteStatement.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Typed values by key, kept in one SQLite file. Every set is its own commit,
// so a value is on disk when the call returns. Reading an absent key, or a key
// stored with another type, gives the default. Main thread only.
class KeyValueStore {
public:
    struct Entry {
        // The numbers are stored in the file: never renumber.
        enum class Type { Int = 0, Float = 1, String = 2 };
        std::string key;
        Type type = Type::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    // Never null. A corrupt or unreadable file is moved aside to
    // <path>.corrupt-<n> (one log line naming both) and an empty store is made
    // in its place; when no file can be used, the store lives in memory for
    // this run (with a log line saying why).
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& path);
    // A private store that ends with the object; for tests and fallbacks.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // A set replaces the key whatever type it had. A failed write is logged.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Nothing to do: every set is already committed. Kept for callers.
    void Save() {}

    // Every key with its type and value, sorted by key (byte order).
    std::vector<Entry> Entries() const;
    // The file's path; empty for an in-memory store.
    const std::string& Path() const { return m_Path; }

private:
    KeyValueStore(sqlite3* db, std::string path);
    bool PrepareStatements();
    // Steps a bound write; logs when it did not commit.
    void Commit(StatementRun& run, std::string_view what, std::string_view key);
    void LogFailure(std::string_view action) const;

    sqlite3* m_Db;
    std::string m_Path;
    SqliteStatement m_Get;
    SqliteStatement m_Set;
    SqliteStatement m_Has;
    SqliteStatement m_Delete;
    SqliteStatement m_DeleteAll;
    SqliteStatement m_Entries;
};

} // namespace engine
