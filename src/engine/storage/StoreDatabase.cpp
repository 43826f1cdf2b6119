#include "engine/storage/StoreDatabase.h"

#include "engine/storage/SqliteStatement.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value ANY, "
    "sum INTEGER) STRICT";
// Files from before checksums get the column; their rows keep a NULL sum
// and are read as before.
constexpr std::string_view kAddChecksums = "ALTER TABLE kv ADD COLUMN sum INTEGER";

// A lock held by another process is usually brief (a commit). Each call
// waits this long; opening and the kept writes retry for longer.
constexpr int kBusyTimeoutMs = 200;

StoreDatabaseState StateOf(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return StoreDatabaseState::Corrupt;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
        return StoreDatabaseState::Unreadable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreDatabaseState::Locked;
    case SQLITE_READONLY:
        return StoreDatabaseState::ReadOnly;
    default:
        return StoreDatabaseState::Failed;
    }
}

struct Check {
    StoreDatabaseState state = StoreDatabaseState::Ready;
    std::string reason;
    bool Ok() const { return state == StoreDatabaseState::Ready; }
};

Check Failure(sqlite3* db, int code) {
    return {StateOf(code), sqlite3_errmsg(db)};
}

// Runs a statement to the end; `onRow` sees each row and may return a failed check.
template <typename OnRow> Check Run(sqlite3* db, std::string_view sql, OnRow onRow) {
    SqliteStatement statement;
    const int prepared = statement.Prepare(db, sql);
    if (prepared != SQLITE_OK) {
        return Failure(db, prepared);
    }
    StatementRun run(statement);
    for (;;) {
        const int code = run.Step();
        if (code == SQLITE_DONE) {
            return {};
        }
        if (code != SQLITE_ROW) {
            return Failure(db, code);
        }
        Check check = onRow(run);
        if (!check.Ok()) {
            return check;
        }
    }
}

Check Exec(sqlite3* db, std::string_view sql) {
    return Run(db, sql, [](const StatementRun&) { return Check{}; });
}

Check QuickCheck(sqlite3* db) {
    return Run(db, "PRAGMA quick_check", [](const StatementRun& row) {
        const std::string_view result = row.ColumnText(0);
        if (result == "ok") {
            return Check{};
        }
        return Check{StoreDatabaseState::Corrupt, std::string(result)};
    });
}

Check Foreign(std::string what) {
    return {StoreDatabaseState::Corrupt, "not a key-value store: " + std::move(what)};
}

// Our file holds exactly the kv table (and its key index) with our columns
// (the checksum column may be missing in older files); a file with anything
// else belongs to someone else and is not written to.
Check CheckSchema(sqlite3* db, bool& hasTable, bool& hasSum) {
    hasTable = false;
    hasSum = false;
    Check check = Run(db, "SELECT type, name FROM sqlite_schema", [&](const StatementRun& row) {
        const std::string_view type = row.ColumnText(0);
        const std::string_view name = row.ColumnText(1);
        if (type == "table" && name == "kv") {
            hasTable = true;
            return Check{};
        }
        if (type == "index" && name == "sqlite_autoindex_kv_1") {
            return Check{};
        }
        return Foreign(fmt::format("it holds {} '{}'", type, name));
    });
    if (!check.Ok() || !hasTable) {
        return check;
    }

    struct Column {
        std::string_view name;
        std::string_view type;
        bool primaryKey;
    };
    constexpr std::array<Column, 4> kColumns = {{{"key", "TEXT", true},
                                                 {"type", "INTEGER", false},
                                                 {"value", "ANY", false},
                                                 {"sum", "INTEGER", false}}};
    size_t index = 0;
    check = Run(db, "SELECT name, type, pk FROM pragma_table_info('kv') ORDER BY cid",
                [&](const StatementRun& row) {
                    if (index >= kColumns.size() || row.ColumnText(0) != kColumns[index].name ||
                        row.ColumnText(1) != kColumns[index].type ||
                        (row.ColumnInt(2) != 0) != kColumns[index].primaryKey) {
                        return Foreign("table kv has other columns");
                    }
                    ++index;
                    return Check{};
                });
    if (check.Ok() && index != kColumns.size() && index != kColumns.size() - 1) {
        return Foreign("table kv has other columns");
    }
    hasSum = index == kColumns.size();
    if (!check.Ok()) {
        return check;
    }
    return Run(db, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = 'kv'",
               [](const StatementRun& row) {
                   // Without STRICT a text "123" would come back as an integer.
                   return row.ColumnInt(0) == 1 ? Check{} : Foreign("table kv is not strict");
               });
}

Check Prepare(sqlite3* db, bool& hasSum) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The check reads every page, so a garbage or truncated file fails here
    // (it also rolls back a journal left by a killed process first).
    Check check = QuickCheck(db);
    if (!check.Ok()) {
        return check;
    }
    bool hasTable = false;
    check = CheckSchema(db, hasTable, hasSum);
    if (!check.Ok()) {
        return check;
    }
    // Rollback journal with a full sync: one file at rest (so moving a bad file
    // aside moves all of it), and a commit has reached the disk when the set
    // returns, so neither a killed process nor a power cut loses it.
    check = Exec(db, "PRAGMA journal_mode=DELETE");
    if (check.Ok()) {
        check = Exec(db, "PRAGMA synchronous=FULL");
    }
    if (check.Ok() && sqlite3_db_readonly(db, "main") == 1) {
        return {StoreDatabaseState::ReadOnly, "the file is read-only"};
    }
    if (check.Ok() && !hasTable) {
        check = Exec(db, kCreateTable);
        hasSum = check.Ok();
    } else if (check.Ok() && !hasSum) {
        check = Exec(db, kAddChecksums);
        hasSum = check.Ok();
    }
    return check;
}

} // namespace

StoreDatabase OpenStoreDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    StoreDatabase result;
    if (code != SQLITE_OK) {
        result.state = StateOf(code);
        result.reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        return result;
    }
    Check check = Prepare(db, result.hasChecksums);
    result.state = check.state;
    result.reason = std::move(check.reason);
    if (check.state == StoreDatabaseState::Ready || check.state == StoreDatabaseState::ReadOnly) {
        result.db = db;
    } else {
        sqlite3_close(db);
    }
    return result;
}

std::optional<std::string> MoveStoreAside(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = fmt::format("{}.corrupt-{}", path, n);
        if (!fs::exists(fs::symlink_status(aside, ec))) {
            break;
        }
    }
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // A journal left at the old name would be replayed into the new database.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) {
            continue;
        }
        fs::rename(companion, aside + suffix, ec);
        if (ec) {
            error = fmt::format("moved it to {} but not {} ({})", aside, companion, ec.message());
            return std::nullopt;
        }
    }
    return aside;
}

} // namespace engine
