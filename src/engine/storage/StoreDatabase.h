#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

namespace engine {

// What opening a store's database found.
enum class StoreDatabaseState {
    Ready,      // ours (or new), checked, table present, writable
    ReadOnly,   // ours and readable, but writes cannot succeed
    Corrupt,    // not a database, damaged, or another program's schema
    Unreadable, // the file exists but cannot be opened or read
    Locked,     // another process holds it
    Failed,     // anything else (out of memory, disk full while creating)
};

// The connection is open for Ready and ReadOnly (the caller owns it and closes
// it with sqlite3_close), null otherwise. `reason` is SQLite's message or what
// the check found, for the log.
struct StoreDatabase {
    sqlite3* db = nullptr;
    StoreDatabaseState state = StoreDatabaseState::Failed;
    std::string reason;
    // The table has the checksum column (false only for an older read-only file).
    bool hasChecksums = false;
};

// Opens `path` (":memory:" for a private in-memory database), verifies it is a
// key-value store of ours, creates the table in an empty database (adds the
// checksum column to an older one) and sets the journal so every commit is
// on disk when it returns.
StoreDatabase OpenStoreDatabase(const std::string& path);

// Renames `path` to the first free `<path>.corrupt-<n>` (n from 1), with its
// journal files beside it so they are never paired with a new database. Never
// overwrites. Returns the new path, or nullopt with `error` set.
std::optional<std::string> MoveStoreAside(const std::string& path, std::string& error);

} // namespace engine
