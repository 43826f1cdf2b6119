#pragma once

#include "engine/storage/SqliteStatement.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What opening a store found, for the player: a damaged file whose readable
// entries were carried over (Recovered) or of which nothing could be read
// (Lost); entries whose checksum failed are Damaged.
struct StoreRecovery {
    enum class Outcome { None, Recovered, Lost, Damaged };
    Outcome outcome = Outcome::None;
    int entries = 0;   // carried over (Recovered) or failing (Damaged)
    std::string aside; // where the damaged file went (Recovered, Lost)
};

// Typed values by key, kept in one SQLite file. Every set is its own commit,
// so a value is on disk when the call returns, unless another process holds
// the file: then the write is kept and written when the file is free again
// (retried by later calls, by Save and at the end; a file held at open is
// read once it is free). Reading an absent key, a
// key stored with another type or a value that fails its checksum gives the
// default. Main thread only.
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

    struct OpenOptions {
        // How long a file held by another process is waited for at open.
        std::chrono::milliseconds lockWait{3000};
        // How long the kept writes wait for the file when the store closes.
        std::chrono::milliseconds closeWait{3000};
    };

    // Never null. A corrupt or unreadable file is moved aside to
    // <path>.corrupt-<n> and every entry that can still be read is carried
    // into a new store in its place (Recovery() says how it went, one log
    // line names both files). A file held by another process past lockWait
    // is used once it is free, its writes kept until then. When no file can
    // be used, the store lives in memory for this run (with a log line).
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& path);
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& path,
                                                   const OpenOptions& options);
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
    // Writes what was kept while another process held the file; true when
    // nothing is left waiting.
    bool Save();
    // Writes kept until the file is free.
    size_t PendingWrites() const { return m_Pending.size(); }

    // Every key with its type and value, sorted by key (byte order).
    std::vector<Entry> Entries() const;
    // The file's path; empty for an in-memory store.
    const std::string& Path() const { return m_Path; }

    const StoreRecovery& Recovery() const { return m_Recovery; }
    // The sentence for the player about Recovery(), once: empty afterwards
    // and when there is nothing to tell.
    std::string TakeNotice();

private:
    struct Pending {
        enum class Kind { Set, Delete, DeleteAll } kind = Kind::Set;
        Entry entry;
    };

    KeyValueStore(sqlite3* db, std::string path);
    static std::unique_ptr<KeyValueStore> Recover(const std::string& path,
                                                  const std::string& reason);
    bool PrepareStatements();
    // Checks every row's checksum once at open (reported, never deleted).
    void VerifyChecksums();
    // The kept write for key, newest first; null when none touches it. A
    // DeleteAll answers for every key (an entry with an empty key).
    const Pending* FindPending(std::string_view key) const;
    // A typed read: the kept writes first, then the file's row when its
    // type and checksum hold.
    template <typename T, typename FromEntry, typename FromRow>
    T Read(std::string_view key, Entry::Type type, T defaultValue, const FromEntry& fromEntry,
           const FromRow& fromRow) const;
    void Write(Pending op);
    // Runs one write; false when the file was busy.
    bool Apply(const Pending& op);
    // Tries the kept writes (at once, or when the retry time has come).
    bool Flush(bool now);
    // A file held at open, once it is free; false while it is still held.
    bool Attach();
    // The same for reads, at most every retry period.
    bool AttachForRead() const;
    void LogFailure(std::string_view action) const;

    sqlite3* m_Db;
    std::string m_Path;
    OpenOptions m_Options;
    StoreRecovery m_Recovery;
    bool m_NoticeTaken = false;
    // While the file is held by another process at open: attached on a retry.
    bool m_Deferred = false;
    std::vector<Pending> m_Pending;
    std::chrono::steady_clock::time_point m_NextRetry{};
    SqliteStatement m_Get;
    SqliteStatement m_Set;
    SqliteStatement m_Has;
    SqliteStatement m_Delete;
    SqliteStatement m_DeleteAll;
    SqliteStatement m_Entries;
};

} // namespace engine
