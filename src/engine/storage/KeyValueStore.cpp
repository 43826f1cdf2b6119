/*
 * Stores int, float and string values by key in an SQLite table and keeps the store usable when
 * its file is locked, damaged or cannot be opened. Sets and deletes become Pending operations that
 * go through Write to Apply; while the file is busy they wait in m_Pending, and Flush later writes
 * them in order in one transaction. Reads look at the waiting operations before the table, so a
 * caller sees its own changes at once. Opening leads to a normal, recovered, deferred or in-memory
 * store, and a deferred one attaches to its file on a later read or flush.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/storage/StoreDatabase.h"
#include "engine/storage/StoreSalvage.h"
#include "engine/storage/ValueChecksum.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <thread>

namespace engine {
namespace {

using Type = KeyValueStore::Entry::Type;

constexpr std::string_view kInMemory = "memory";
// Between two tries of the kept writes while the file is held.
constexpr std::chrono::milliseconds kRetryEvery{500};
constexpr std::chrono::milliseconds kWaitStep{50};

// The enum's number is what the type column holds on disk and what the checksum covers, so
// renumbering Type would make existing rows read as absent.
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
    // SQLite integers have 64 bits. A row holding 3000000000 is therefore refused here instead of
    // being cut down to a wrong int by the cast in GetInt.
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

// Expects the type in column 0 and the value in column 1. Both m_Get and m_Entries select them in
// that order, so a change to either query must keep it.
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

// A stored checksum (NULL in rows from before checksums) must match the row.
bool ChecksumHolds(std::string_view key, const StatementRun& row, int typeColumn, int valueColumn,
                   int sumColumn) {
    return row.ColumnType(sumColumn) != SQLITE_INTEGER ||
           row.ColumnInt(sumColumn) == ChecksumOfRow(key, row, typeColumn, valueColumn);
}

// The low byte of an SQLite result is its primary code and the higher bits only add detail.
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, which is SQLITE_BUSY, so the extended forms
// count as busy too.
bool IsBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Opens the file, waiting up to `wait` while another process holds it.
StoreDatabase OpenWaiting(const std::string& path, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        StoreDatabase opened = OpenStoreDatabase(path);
        // The deadline is tested after a try, so a wait of zero still opens once. With a wait of
        // 120 ms and quick tries, they fall near 0, 50, 100 and 150 ms, and the last result is
        // returned even if it is still Locked.
        if (opened.state != StoreDatabaseState::Locked ||
            std::chrono::steady_clock::now() >= deadline) {
            return opened;
        }
        std::this_thread::sleep_for(kWaitStep);
    }
}

// A salvaged row as an entry, by the same rule as the typed reads.
std::optional<KeyValueStore::Entry> EntryOf(const SalvagedRow& row) {
    using Storage = SalvagedRow::Storage;
    // Only the field that belongs to the type is filled. A row whose type and storage disagree, or
    // whose integer does not fit an int, gives nullopt and is not carried over.
    KeyValueStore::Entry entry;
    entry.key = row.key;
    if (row.type == TypeCode(Type::Int) && row.storage == Storage::Integer &&
        row.integer >= std::numeric_limits<int>::min() &&
        row.integer <= std::numeric_limits<int>::max()) {
        entry.type = Type::Int;
        entry.intValue = static_cast<int>(row.integer);
    } else if (row.type == TypeCode(Type::Float) &&
               (row.storage == Storage::Real || row.storage == Storage::Null)) {
        entry.type = Type::Float;
        entry.floatValue = row.storage == Storage::Null ? std::numeric_limits<float>::quiet_NaN()
                                                        : static_cast<float>(row.real);
    } else if (row.type == TypeCode(Type::String) && row.storage == Storage::Text) {
        entry.type = Type::String;
        entry.stringValue = row.text;
    } else {
        return std::nullopt;
    }
    return entry;
}

std::unique_ptr<KeyValueStore> InMemoryBecause(std::string_view why) {
    Debug::LogFormat("{}; settings are kept in memory for this run", why);
    return KeyValueStore::OpenInMemory();
}

// Keeps what a read-only file holds readable for this run and lets sets work.
std::unique_ptr<KeyValueStore> CopyToMemory(const KeyValueStore& source) {
    // Entries has already left out rows that fail their checksum or type, and the sets compute new
    // checksums for the copy. The copy has no link to the source, which may be closed afterwards.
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

// Takes over the connection, which the destructor closes. It may be null, either while a deferred
// store waits for its file or when even the in-memory open failed. An empty path marks a store in
// memory, and Apply, Attach and LogFailure rely on that.
KeyValueStore::KeyValueStore(sqlite3* db, std::string path) : m_Db(db), m_Path(std::move(path)) {}

// close_v2 waits for the kept statements, which are finalised after this body.
KeyValueStore::~KeyValueStore() {
    // Last chance for kept changes: Flush(true) ignores the retry time, is tried at least once and
    // is repeated until closeWait has passed. Whatever remains after that is lost with the object,
    // hence the log line.
    if (!m_Pending.empty()) {
        const auto deadline = std::chrono::steady_clock::now() + m_Options.closeWait;
        while (!Flush(true) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kWaitStep);
        }
    }
    if (!m_Pending.empty()) {
        Debug::LogFormat("Key-value store {} is still held by another process; {} kept changes "
                         "(first key '{}') could not be written",
                         m_Path, m_Pending.size(), m_Pending.front().entry.key);
    }
    sqlite3_close_v2(m_Db);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    StoreDatabase opened = OpenStoreDatabase(":memory:");
    if (opened.db == nullptr) {
        // Only out of memory gets here; the store then reads defaults and logs sets.
        Debug::LogFormat("Cannot open an in-memory key-value store ({})", opened.reason);
    }
    // A store is returned even after a failure, so callers need no null check.
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(opened.db, ""));
    if (opened.db != nullptr && !store->PrepareStatements()) {
        Debug::LogFormat("Cannot prepare the in-memory key-value store ({})",
                         sqlite3_errmsg(opened.db));
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& requested) {
    return OpenFile(requested, OpenOptions{});
}

// Replaces an unreadable file with a new one that holds what could be salvaged. The old file is
// moved, not deleted, and the move must come first: it frees the path for the new database, and
// the salvage reads from the moved file. If the move or the new file fails, the run continues in
// memory.
std::unique_ptr<KeyValueStore> KeyValueStore::Recover(const std::string& path,
                                                      const std::string& reason) {
    std::string error;
    const std::optional<std::string> aside = MoveStoreAside(path, error);
    if (!aside) {
        return InMemoryBecause(
            fmt::format("Key-value store {} cannot be read ({}) and cannot be moved aside ({})",
                        path, reason, error));
    }
    const Salvage salvage = SalvageRows(*aside);
    StoreDatabase opened = OpenStoreDatabase(path);
    if (opened.state != StoreDatabaseState::Ready) {
        // No store owns this connection yet, so it is closed by hand. Once the constructor below
        // has taken it, an early return closes it through the destructor.
        sqlite3_close(opened.db);
        return InMemoryBecause(fmt::format("Key-value store {} cannot be read ({}); moved it to "
                                           "{} but cannot make a new one ({})",
                                           path, reason, *aside, opened.reason));
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(opened.db, path));
    if (!store->PrepareStatements()) {
        return InMemoryBecause(
            fmt::format("Cannot prepare key-value store {} ({})", path, sqlite3_errmsg(opened.db)));
    }
    // One commit for all: a sync per row would take seconds on a phone.
    sqlite3_exec(opened.db, "BEGIN", nullptr, nullptr, nullptr);
    for (const SalvagedRow& row : salvage.rows) {
        // Apply is called directly, not through Write, because the new store has nothing waiting
        // and the loop runs inside the open transaction.
        if (std::optional<Entry> entry = EntryOf(row)) {
            store->Apply(Pending{Pending::Kind::Set, std::move(*entry)});
        }
    }
    sqlite3_exec(opened.db, "COMMIT", nullptr, nullptr, nullptr);
    // Counted from the new store and not from the salvaged rows, since some rows may be refused or
    // share a key. Five salvaged rows, of which one has a mismatched type and two share a key,
    // give 3.
    const int carried = static_cast<int>(store->Entries().size());
    store->m_Recovery = {carried > 0 ? StoreRecovery::Outcome::Recovered
                                     : StoreRecovery::Outcome::Lost,
                         carried, *aside};
    if (carried > 0) {
        Debug::LogFormat("Key-value store {} cannot be read ({}); moved it to {} and carried {} "
                         "readable entries into a new store",
                         path, reason, *aside, carried);
    } else {
        Debug::LogFormat("Key-value store {} cannot be read ({}); moved it to {} and starting "
                         "with an empty store (nothing in it could be read)",
                         path, reason, *aside);
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& requested,
                                                       const OpenOptions& options) {
    if (requested.empty()) {
        return InMemoryBecause("Key-value store has no path");
    }
    // SQLite reads this one name as "no file at all".
    const std::string path = requested == ":memory:" ? "./:memory:" : requested;

    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    const bool existed = std::filesystem::exists(status);
    // Directories, devices and the like are turned away before SQLite sees them, and so are never
    // moved aside by Recover.
    if (existed && !std::filesystem::is_regular_file(status)) {
        return InMemoryBecause(fmt::format("Key-value store {} is not a file", path));
    }

    StoreDatabase opened = OpenWaiting(path, options.lockWait);
    std::unique_ptr<KeyValueStore> store;
    // Recovery needs a file that was there before the open. When there was none, nothing can be
    // moved or salvaged, and the same states end in the in-memory case of the switch below.
    if (existed && (opened.state == StoreDatabaseState::Corrupt ||
                    opened.state == StoreDatabaseState::Unreadable)) {
        store = Recover(path, opened.reason);
        // Recover is not given the options, so they are set here; the destructor needs closeWait
        // from them.
        store->m_Options = options;
        return store;
    }

    switch (opened.state) {
    case StoreDatabaseState::Ready:
        break;
    case StoreDatabaseState::ReadOnly: {
        // This local store owns the read-only connection and closes it on return, after the copy
        // has been made. The caller gets the copy, whose path is empty, so its later sets never
        // reach the file.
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
        // Its writes wait for the file; its reads see them, and the rest of
        // the file once it is free.
        Debug::LogFormat("Key-value store {} is in use by another process ({}); changes are kept "
                         "and written when it is free",
                         path, opened.reason);
        store.reset(new KeyValueStore(nullptr, path));
        // Makes Write queue instead of apply, and makes reads and flushes try Attach first, as
        // there is no connection until then.
        store->m_Deferred = true;
        store->m_Options = options;
        return store;
    case StoreDatabaseState::Corrupt:
    case StoreDatabaseState::Unreadable:
    case StoreDatabaseState::Failed:
        return InMemoryBecause(
            fmt::format("Cannot open key-value store {} ({})", path, opened.reason));
    }

    store.reset(new KeyValueStore(opened.db, path));
    store->m_Options = options;
    if (!store->PrepareStatements()) {
        return InMemoryBecause(
            fmt::format("Cannot prepare key-value store {} ({})", path, sqlite3_errmsg(opened.db)));
    }
    // Needs the prepared m_Entries statement, so it has to follow PrepareStatements.
    store->VerifyChecksums();
    return store;
}

bool KeyValueStore::PrepareStatements() {
    // A read-only file from before checksums has no sum column: its rows read
    // as unchecked.
    const bool hasSum = m_Db != nullptr &&
                        sqlite3_table_column_metadata(m_Db, "main", "kv", "sum", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr) == SQLITE_OK;
    // Selecting the literal NULL keeps the column positions the same in both layouts, and
    // ChecksumHolds accepts a NULL sum. m_Set stays unprepared without the column, which suits a
    // read-only file. The chain below stops at the first failure, so sqlite3_errmsg then describes
    // that statement.
    const std::string sum = hasSum ? "sum" : "NULL";
    return m_Get.Prepare(m_Db, "SELECT type, value, " + sum + " FROM kv WHERE key = ?1") ==
               SQLITE_OK &&
           (!hasSum ||
            m_Set.Prepare(m_Db, "INSERT INTO kv(key, type, value, sum) VALUES(?1, ?2, ?3, ?4) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                                "value = excluded.value, sum = excluded.sum") == SQLITE_OK) &&
           m_Has.Prepare(m_Db, "SELECT 1 FROM kv WHERE key = ?1") == SQLITE_OK &&
           m_Delete.Prepare(m_Db, "DELETE FROM kv WHERE key = ?1") == SQLITE_OK &&
           m_DeleteAll.Prepare(m_Db, "DELETE FROM kv") == SQLITE_OK &&
           m_Entries.Prepare(m_Db, "SELECT type, value, key, " + sum + " FROM kv ORDER BY key") ==
               SQLITE_OK;
}

// Counts damaged rows for the log and for TakeNotice. The rows stay in the table and each read
// checks them again; a later set of the same key replaces the row together with its sum, after
// which it reads normally.
void KeyValueStore::VerifyChecksums() {
    int failing = 0;
    std::string first;
    StatementRun run(m_Entries);
    while (run.Step() == SQLITE_ROW) {
        const std::string_view key = run.ColumnText(2);
        if (!ChecksumHolds(key, run, 0, 1, 3)) {
            if (failing++ == 0) {
                first = std::string(key);
            }
        }
    }
    if (failing > 0) {
        m_Recovery = {StoreRecovery::Outcome::Damaged, failing, {}};
        Debug::LogFormat("Key-value store {}: {} entries fail their checksum (first key '{}') and "
                         "read as absent",
                         m_Path, failing, first);
    }
}

std::string KeyValueStore::TakeNotice() {
    // Returning here with no outcome does not use up the notice. A deferred store may find damage
    // only when it attaches, and a later call can then still report it.
    if (m_NoticeTaken || m_Recovery.outcome == StoreRecovery::Outcome::None) {
        return {};
    }
    m_NoticeTaken = true;
    const int n = m_Recovery.entries;
    switch (m_Recovery.outcome) {
    case StoreRecovery::Outcome::Recovered:
        return n == 1
                   ? "Your saved progress was damaged; 1 entry was recovered."
                   : fmt::format("Your saved progress was damaged; {} entries were recovered.", n);
    case StoreRecovery::Outcome::Lost:
        return "Your saved progress was damaged and could not be recovered.";
    case StoreRecovery::Outcome::Damaged:
        return n == 1 ? "Part of your saved progress was damaged; 1 entry could not be read."
                      : fmt::format("Part of your saved progress was damaged; {} entries could "
                                    "not be read.",
                                    n);
    case StoreRecovery::Outcome::None:
        break;
    }
    return {};
}

// Searches from the newest operation back, because the last change to a key decides. A DeleteAll
// matches any key. After set a, delete all, set b, a search for b finds its set, while a search
// for a finds the DeleteAll and so reads as absent. The pointer is valid only until m_Pending
// changes.
const KeyValueStore::Pending* KeyValueStore::FindPending(std::string_view key) const {
    for (auto it = m_Pending.rbegin(); it != m_Pending.rend(); ++it) {
        if (it->kind == Pending::Kind::DeleteAll || it->entry.key == key) {
            return &*it;
        }
    }
    return nullptr;
}

template <typename T, typename FromEntry, typename FromRow>
T KeyValueStore::Read(std::string_view key, Type type, T defaultValue, const FromEntry& fromEntry,
                      const FromRow& fromRow) const {
    if (const Pending* kept = FindPending(key)) {
        // A kept delete, or a kept set of another type, answers with the default without looking
        // at the table, which may still hold the older value.
        return kept->kind == Pending::Kind::Set && kept->entry.type == type ? fromEntry(kept->entry)
                                                                            : defaultValue;
    }
    if (!AttachForRead()) {
        return defaultValue;
    }
    StatementRun run(m_Get);
    run.BindText(1, key);
    const int code = run.Step();
    // The order matters: the row must exist before its columns are read, and the type check must
    // pass before fromRow converts the value. A mismatch or bad checksum is silent here, while an
    // SQLite error is logged.
    if (code == SQLITE_ROW && Matches(run, type) && ChecksumHolds(key, run, 0, 1, 2)) {
        return fromRow(run);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure(fmt::format("read key '{}'", key));
    }
    return defaultValue;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    return Read(
        key, Type::Int, defaultValue, [](const Entry& e) { return e.intValue; },
        [](const StatementRun& row) { return static_cast<int>(row.ColumnInt(1)); });
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return Read(
        key, Type::Float, defaultValue, [](const Entry& e) { return e.floatValue; },
        [](const StatementRun& row) { return FloatOf(row, 1); });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return Read(
        key, Type::String, std::string(defaultValue), [](const Entry& e) { return e.stringValue; },
        [](const StatementRun& row) { return std::string(row.ColumnText(1)); });
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Pending op{Pending::Kind::Set, {}};
    op.entry.key = std::string(key);
    op.entry.type = Type::Int;
    op.entry.intValue = value;
    Write(std::move(op));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    Pending op{Pending::Kind::Set, {}};
    op.entry.key = std::string(key);
    op.entry.type = Type::Float;
    op.entry.floatValue = value;
    Write(std::move(op));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Pending op{Pending::Kind::Set, {}};
    op.entry.key = std::string(key);
    op.entry.type = Type::String;
    op.entry.stringValue = std::string(value);
    Write(std::move(op));
}

// Looks only at whether a row exists, not at its type or checksum. A damaged row therefore counts
// as present here although the typed reads return their default for it.
bool KeyValueStore::HasKey(std::string_view key) const {
    if (const Pending* kept = FindPending(key)) {
        return kept->kind == Pending::Kind::Set;
    }
    if (!AttachForRead()) {
        return false;
    }
    StatementRun run(m_Has);
    run.BindText(1, key);
    const int code = run.Step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure(fmt::format("read key '{}'", key));
    }
    return code == SQLITE_ROW;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    Pending op{Pending::Kind::Delete, {}};
    op.entry.key = std::string(key);
    Write(std::move(op));
}

void KeyValueStore::DeleteAll() {
    Write(Pending{Pending::Kind::DeleteAll, {}});
}

// Writes made while the file was free are already committed by SQLite, so this only has to push
// the kept ones, without waiting for the retry time. False means they are still kept in memory.
bool KeyValueStore::Save() {
    return Flush(true);
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    if (AttachForRead()) {
        StatementRun run(m_Entries);
        int code = SQLITE_ROW;
        while ((code = run.Step()) == SQLITE_ROW) {
            Entry entry;
            entry.key = std::string(run.ColumnText(2));
            // A row whose type and value disagree, or that fails its checksum,
            // reads as absent everywhere, so it is left out.
            if (!ChecksumHolds(entry.key, run, 0, 1, 3)) {
                continue;
            }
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
    }
    // With nothing waiting, the query's own key order is returned as it is. Otherwise the kept
    // operations are replayed over the rows, oldest first. Rows a=1 and b=2 with a kept delete of
    // a and a kept set c=3 give b and c.
    if (m_Pending.empty()) {
        return entries;
    }
    std::map<std::string, Entry> merged;
    for (Entry& entry : entries) {
        // Copied first because the entry, including its own key, is moved into the map in the same
        // call.
        std::string key = entry.key;
        merged.emplace(std::move(key), std::move(entry));
    }
    for (const Pending& op : m_Pending) {
        switch (op.kind) {
        case Pending::Kind::Set:
            merged[op.entry.key] = op.entry;
            break;
        case Pending::Kind::Delete:
            merged.erase(op.entry.key);
            break;
        case Pending::Kind::DeleteAll:
            merged.clear();
            break;
        }
    }
    entries.clear();
    for (auto& [key, entry] : merged) {
        entries.push_back(std::move(entry));
    }
    return entries;
}

void KeyValueStore::Write(Pending op) {
    // Once anything waits, later operations must queue behind it. Writing a new value directly
    // would let an older kept one for the same key overwrite it at the next flush.
    if (!m_Pending.empty() || m_Deferred) {
        m_Pending.push_back(std::move(op));
        Flush(false);
        return;
    }
    if (!Apply(op)) {
        Debug::LogFormat("Key-value store {} is in use by another process; changes are kept and "
                         "written when it is free",
                         m_Path);
        m_Pending.push_back(std::move(op));
        m_NextRetry = std::chrono::steady_clock::now() + kRetryEvery;
    }
}

// Returns false only when a file is busy and the operation should be tried again. True means it is
// finished, either stored or failed for a reason that waiting would not cure; such a failure is
// logged and the operation dropped, so it cannot block those queued behind it.
bool KeyValueStore::Apply(const Pending& op) {
    const std::string_view key = op.entry.key;
    const int64_t type = TypeCode(op.entry.type);
    int code = SQLITE_OK;
    switch (op.kind) {
    case Pending::Kind::Set: {
        StatementRun run(m_Set);
        run.BindText(1, key);
        run.BindInt(2, type);
        switch (op.entry.type) {
        case Type::Int:
            run.BindInt(3, op.entry.intValue);
            run.BindInt(4, ChecksumInt(key, type, op.entry.intValue));
            break;
        case Type::Float: {
            // A double holds every float exactly, so the value reads back bit for bit.
            const double value = static_cast<double>(op.entry.floatValue);
            run.BindDouble(3, value);
            run.BindInt(4, ChecksumFloat(key, type, value));
            break;
        }
        case Type::String:
            run.BindText(3, op.entry.stringValue);
            run.BindInt(4, ChecksumString(key, type, op.entry.stringValue));
            break;
        }
        code = run.Step();
        break;
    }
    case Pending::Kind::Delete: {
        StatementRun run(m_Delete);
        run.BindText(1, key);
        code = run.Step();
        break;
    }
    case Pending::Kind::DeleteAll: {
        StatementRun run(m_DeleteAll);
        code = run.Step();
        break;
    }
    }
    if (code == SQLITE_DONE) {
        return true;
    }
    // A store in memory has no other process to wait for, so a busy result there is logged as a
    // failure instead of being queued.
    if (IsBusy(code) && !m_Path.empty()) {
        return false;
    }
    LogFailure(
        op.kind == Pending::Kind::DeleteAll
            ? std::string("delete every key")
            : fmt::format("{} key '{}'", op.kind == Pending::Kind::Set ? "store" : "delete", key));
    return true;
}

// Turns a deferred store into a working one. False means the file is still locked and nothing has
// changed. True also covers the fallback to memory, where clearing the path stops later busy
// results from being queued.
bool KeyValueStore::Attach() {
    StoreDatabase opened = OpenStoreDatabase(m_Path);
    if (opened.state == StoreDatabaseState::Locked) {
        return false;
    }
    if (opened.state != StoreDatabaseState::Ready) {
        // Not ours to write after all: keep the run's changes in memory.
        Debug::LogFormat("Key-value store {} cannot be used ({}); settings are kept in "
                         "memory for this run",
                         m_Path, opened.reason);
        sqlite3_close(opened.db);
        opened = OpenStoreDatabase(":memory:");
        m_Path.clear();
    }
    m_Db = opened.db;
    m_Deferred = false;
    if (!PrepareStatements()) {
        LogFailure("prepare the store");
    }
    if (!m_Path.empty()) {
        VerifyChecksums();
    }
    return true;
}

// Reads share m_NextRetry with Flush, so a held file is not opened again on each call. If a read
// fails to attach at 0 ms, a write at 200 ms is only queued, and the next try comes from 500 ms
// on. Until then reads that no kept operation answers return defaults.
bool KeyValueStore::AttachForRead() const {
    if (!m_Deferred) {
        return true;
    }
    const auto time = std::chrono::steady_clock::now();
    if (time < m_NextRetry) {
        return false;
    }
    // Reads change nothing the caller sees but where the values come from;
    // a store is never made const, so this is the same object's state.
    auto* self = const_cast<KeyValueStore*>(this);
    self->m_NextRetry = time + kRetryEvery;
    return self->Attach();
}

bool KeyValueStore::Flush(bool now) {
    if (m_Pending.empty()) {
        return true;
    }
    const auto time = std::chrono::steady_clock::now();
    if (!now && time < m_NextRetry) {
        return false;
    }
    // Set before the attempt, so each early return below already leaves the next unforced try half
    // a second away.
    m_NextRetry = time + kRetryEvery;
    if (m_Deferred && !Attach()) {
        return false;
    }
    // All kept writes in one commit, so they land together or not at all.
    if (sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    for (const Pending& op : m_Pending) {
        // A busy file undoes the whole batch. m_Pending is left as it was, so the next flush
        // replays it from the start in the same order.
        if (!Apply(op)) {
            sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (!m_Path.empty()) {
        Debug::LogFormat("Key-value store {} is free again; wrote {} kept changes", m_Path,
                         m_Pending.size());
    }
    // Cleared only after the commit has succeeded; any earlier and a rollback would lose the
    // changes. The log line above also needs the count.
    m_Pending.clear();
    return true;
}

// Takes the reason from the connection's latest error, so it has to be called before another
// SQLite call on the same connection replaces the message.
void KeyValueStore::LogFailure(std::string_view action) const {
    const std::string_view where = m_Path.empty() ? kInMemory : std::string_view(m_Path);
    const char* reason = m_Db != nullptr ? sqlite3_errmsg(m_Db) : "the store is not open";
    Debug::LogFormat("Cannot {} in key-value store {} ({})", action, where, reason);
}

} // namespace engine
