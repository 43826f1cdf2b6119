#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/storage/StoreDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {
namespace {

using Type = KeyValueStore::Entry::Type;

constexpr std::string_view kInMemory = "memory";

int64_t TypeCode(Type type) {
    return static_cast<int64_t>(type);
}

// The three typed reads share one rule: the stored type and the value's
// storage class must both match, or the caller's default is returned.
bool IsInt(const StatementRun& row, int column) {
    if (row.ColumnType(column) != SQLITE_INTEGER) {
        return false;
    }
    const int64_t value = row.ColumnInt(column);
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// SQLite stores a NaN as NULL, so a float row with NULL is a stored NaN.
bool IsFloat(const StatementRun& row, int column) {
    const int storage = row.ColumnType(column);
    return storage == SQLITE_FLOAT || storage == SQLITE_NULL;
}

float FloatOf(const StatementRun& row, int column) {
    if (row.ColumnType(column) == SQLITE_NULL) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return static_cast<float>(row.ColumnDouble(column));
}

bool Matches(const StatementRun& row, Type wanted) {
    if (row.ColumnInt(0) != TypeCode(wanted)) {
        return false;
    }
    switch (wanted) {
    case Type::Int:
        return IsInt(row, 1);
    case Type::Float:
        return IsFloat(row, 1);
    case Type::String:
        return row.ColumnType(1) == SQLITE_TEXT;
    }
    return false;
}

std::unique_ptr<KeyValueStore> InMemoryBecause(std::string_view why) {
    Debug::LogFormat("{}; settings are kept in memory for this run", why);
    return KeyValueStore::OpenInMemory();
}

// Keeps what a read-only file holds readable for this run and lets sets work.
std::unique_ptr<KeyValueStore> CopyToMemory(const KeyValueStore& source) {
    std::unique_ptr<KeyValueStore> copy = KeyValueStore::OpenInMemory();
    for (const KeyValueStore::Entry& entry : source.Entries()) {
        switch (entry.type) {
        case Type::Int:
            copy->SetInt(entry.key, entry.intValue);
            break;
        case Type::Float:
            copy->SetFloat(entry.key, entry.floatValue);
            break;
        case Type::String:
            copy->SetString(entry.key, entry.stringValue);
            break;
        }
    }
    return copy;
}

} // namespace

KeyValueStore::KeyValueStore(sqlite3* db, std::string path) : m_Db(db), m_Path(std::move(path)) {}

// close_v2 waits for the kept statements, which are finalised after this body.
KeyValueStore::~KeyValueStore() {
    sqlite3_close_v2(m_Db);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    StoreDatabase opened = OpenStoreDatabase(":memory:");
    if (opened.db == nullptr) {
        // Only out of memory gets here; the store then reads defaults and logs sets.
        Debug::LogFormat("Cannot open an in-memory key-value store ({})", opened.reason);
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(opened.db, ""));
    if (opened.db != nullptr && !store->PrepareStatements()) {
        Debug::LogFormat("Cannot prepare the in-memory key-value store ({})",
                         sqlite3_errmsg(opened.db));
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& requested) {
    if (requested.empty()) {
        return InMemoryBecause("Key-value store has no path");
    }
    // SQLite reads this one name as "no file at all".
    const std::string path = requested == ":memory:" ? "./:memory:" : requested;

    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    const bool existed = std::filesystem::exists(status);
    if (existed && !std::filesystem::is_regular_file(status)) {
        return InMemoryBecause(fmt::format("Key-value store {} is not a file", path));
    }

    StoreDatabase opened = OpenStoreDatabase(path);
    if (existed && (opened.state == StoreDatabaseState::Corrupt ||
                    opened.state == StoreDatabaseState::Unreadable)) {
        std::string error;
        const std::optional<std::string> aside = MoveStoreAside(path, error);
        if (!aside) {
            return InMemoryBecause(
                fmt::format("Key-value store {} cannot be read ({}) and cannot be moved aside ({})",
                            path, opened.reason, error));
        }
        Debug::LogFormat("Key-value store {} cannot be read ({}); moved it to {} and starting "
                         "with an empty store",
                         path, opened.reason, *aside);
        opened = OpenStoreDatabase(path);
    }

    switch (opened.state) {
    case StoreDatabaseState::Ready:
        break;
    case StoreDatabaseState::ReadOnly: {
        KeyValueStore file(opened.db, path);
        if (!file.PrepareStatements()) {
            return InMemoryBecause(fmt::format("Key-value store {} cannot be read ({})", path,
                                               sqlite3_errmsg(opened.db)));
        }
        Debug::LogFormat("Key-value store {} is read-only ({}); changes are kept in memory for "
                         "this run",
                         path, opened.reason);
        return CopyToMemory(file);
    }
    case StoreDatabaseState::Locked:
        return InMemoryBecause(fmt::format("Key-value store {} is in use by another process ({})",
                                           path, opened.reason));
    case StoreDatabaseState::Corrupt:
    case StoreDatabaseState::Unreadable:
    case StoreDatabaseState::Failed:
        return InMemoryBecause(
            fmt::format("Cannot open key-value store {} ({})", path, opened.reason));
    }

    std::unique_ptr<KeyValueStore> store(new KeyValueStore(opened.db, path));
    if (!store->PrepareStatements()) {
        return InMemoryBecause(
            fmt::format("Cannot prepare key-value store {} ({})", path, sqlite3_errmsg(opened.db)));
    }
    return store;
}

bool KeyValueStore::PrepareStatements() {
    return m_Get.Prepare(m_Db, "SELECT type, value FROM kv WHERE key = ?1") == SQLITE_OK &&
           m_Set.Prepare(m_Db, "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                               "value = excluded.value") == SQLITE_OK &&
           m_Has.Prepare(m_Db, "SELECT 1 FROM kv WHERE key = ?1") == SQLITE_OK &&
           m_Delete.Prepare(m_Db, "DELETE FROM kv WHERE key = ?1") == SQLITE_OK &&
           m_DeleteAll.Prepare(m_Db, "DELETE FROM kv") == SQLITE_OK &&
           m_Entries.Prepare(m_Db, "SELECT type, value, key FROM kv ORDER BY key") == SQLITE_OK;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    StatementRun run(m_Get);
    run.BindText(1, key);
    const int code = run.Step();
    if (code == SQLITE_ROW && Matches(run, Type::Int)) {
        return static_cast<int>(run.ColumnInt(1));
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure(fmt::format("read key '{}'", key));
    }
    return defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    StatementRun run(m_Get);
    run.BindText(1, key);
    const int code = run.Step();
    if (code == SQLITE_ROW && Matches(run, Type::Float)) {
        return FloatOf(run, 1);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure(fmt::format("read key '{}'", key));
    }
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    StatementRun run(m_Get);
    run.BindText(1, key);
    const int code = run.Step();
    if (code == SQLITE_ROW && Matches(run, Type::String)) {
        return std::string(run.ColumnText(1));
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure(fmt::format("read key '{}'", key));
    }
    return std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    StatementRun run(m_Set);
    run.BindText(1, key);
    run.BindInt(2, TypeCode(Type::Int));
    run.BindInt(3, value);
    Commit(run, "store", key);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    StatementRun run(m_Set);
    run.BindText(1, key);
    run.BindInt(2, TypeCode(Type::Float));
    // A double holds every float exactly, so the value reads back bit for bit.
    run.BindDouble(3, static_cast<double>(value));
    Commit(run, "store", key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    StatementRun run(m_Set);
    run.BindText(1, key);
    run.BindInt(2, TypeCode(Type::String));
    run.BindText(3, value);
    Commit(run, "store", key);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    StatementRun run(m_Has);
    run.BindText(1, key);
    const int code = run.Step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure(fmt::format("read key '{}'", key));
    }
    return code == SQLITE_ROW;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    StatementRun run(m_Delete);
    run.BindText(1, key);
    Commit(run, "delete", key);
}

void KeyValueStore::DeleteAll() {
    StatementRun run(m_DeleteAll);
    if (run.Step() != SQLITE_DONE) {
        LogFailure("delete every key");
    }
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    StatementRun run(m_Entries);
    int code = SQLITE_ROW;
    while ((code = run.Step()) == SQLITE_ROW) {
        Entry entry;
        entry.key = std::string(run.ColumnText(2));
        // A row whose type and value disagree reads as absent everywhere, so it is left out.
        if (Matches(run, Type::Int)) {
            entry.type = Type::Int;
            entry.intValue = static_cast<int>(run.ColumnInt(1));
        } else if (Matches(run, Type::Float)) {
            entry.type = Type::Float;
            entry.floatValue = FloatOf(run, 1);
        } else if (Matches(run, Type::String)) {
            entry.type = Type::String;
            entry.stringValue = std::string(run.ColumnText(1));
        } else {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    if (code != SQLITE_DONE) {
        LogFailure("list the keys");
    }
    return entries;
}

void KeyValueStore::Commit(StatementRun& run, std::string_view what, std::string_view key) {
    if (run.Step() != SQLITE_DONE) {
        LogFailure(fmt::format("{} key '{}'", what, key));
    }
}

void KeyValueStore::LogFailure(std::string_view action) const {
    const std::string_view where = m_Path.empty() ? kInMemory : std::string_view(m_Path);
    const char* reason = m_Db != nullptr ? sqlite3_errmsg(m_Db) : "the store is not open";
    Debug::LogFormat("Cannot {} in key-value store {} ({})", action, where, reason);
}

} // namespace engine
