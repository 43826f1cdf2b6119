/*
 * Feeds the store files it cannot use as its own and checks what is left on disk, in the log and
 * in the reopened store. A static table pairs a maker, which writes one bad file, with the rows
 * expected to survive, and the first test runs the whole open, recover, notify and reopen path
 * over it. The later tests cover the numbering of aside names, journals that travel with the file,
 * a zero-length file, and paths where no file can be opened. Expected bytes are read before the
 * store opens, because opening moves the file.
 */
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StoreDatabase.h"

#include "StorageFixture.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::KeyValueStore;
using BadFileTest = storage_test::TempDirectoryTest;
using storage_test::ReadBytes;
using storage_test::WriteBytes;

// Builds a fixture database through plain SQLite, so its schema need not be one the store would
// create. The fatal assertion returns only from this helper, not from the calling test.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    // The message stays null when the statements succeed, and sqlite3_free accepts null.
    sqlite3_free(error);
    // Closing here releases the connection before the test reads the bytes and the store opens the
    // same path.
    sqlite3_close(db);
}

// Returns the same bytes on each run, since the seed is fixed and unsigned arithmetic wraps. The
// first step leaves the state at 87628868, whose top byte is 5, so the file cannot begin with the
// "SQLite format 3" header.
std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after very short
        // cycles.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// One row of the table: make writes the bad file at the path it is given, and carried is compared
// in order with what the store lists afterwards.
struct BadFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // What of it reads back: key and int value.
    std::vector<std::pair<std::string, int>> carried;
};

const std::vector<BadFileCase>& BadFileCases() {
    static const std::vector<BadFileCase> cases = {
        {"garbage bytes", [](const std::string& path) { WriteBytes(path, Garbage(8192)); }, {}},
        {"short text", [](const std::string& path) { WriteBytes(path, "Intro=1\n"); }, {}},
        {"foreign schema",
         [](const std::string& path) {
             // A valid database without a kv table, so there is nothing to carry.
             RunSql(path, "CREATE TABLE users(name TEXT, score INTEGER);"
                          "INSERT INTO users VALUES('ann', 3);");
         },
         {}},
        {"our table beside another",
         [](const std::string& path) {
             // The kv table is readable here and only the extra table makes the file foreign, so
             // the row is still expected in the new store.
             RunSql(path, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value "
                          "ANY) STRICT; CREATE TABLE extra(x);"
                          "INSERT INTO kv VALUES('Intro', 0, 4);");
         },
         {{"Intro", 4}}},
        {"kv table not strict",
         [](const std::string& path) {
             // The value column has no declared type, so SQLite keeps '12' as text. That disagrees
             // with type 0, which the Intro row uses for an int, so Text is dropped while Intro is
             // carried.
             RunSql(path, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                          "INSERT INTO kv VALUES('Intro', 0, 1);"
                          "INSERT INTO kv VALUES('Text', 0, '12');");
         },
         {{"Intro", 1}}},
        {"kv table with other columns",
         [](const std::string& path) {
             // Without a type column the row cannot be read by the store's rules, even though its
             // key and value look usable.
             RunSql(path, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT) STRICT;"
                          "INSERT INTO kv VALUES('Intro', '1');");
         },
         {}},
    };
    return cases;
}

// A bad file is kept as it was, every row that still reads by our rules is
// carried into the new store, and the player gets one notice.
TEST_F(BadFileTest, BadFileIsMovedAsideIntactAndWhatReadsIsCarriedOver) {
    for (const BadFileCase& row : BadFileCases()) {
        SCOPED_TRACE(row.name);
        // Each case gets its own file name, so the first free aside name is .corrupt-1 every time.
        const std::string path = PathOf(std::string(row.name) + ".db");
        row.make(path);
        const std::string original = ReadBytes(path);
        ASSERT_FALSE(original.empty());

        const std::string aside = path + ".corrupt-1";
        // The capture must exist before the open, because the line about the move is logged during
        // it.
        engine::LogCapture log;
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        EXPECT_EQ(store->Path(), path);
        // Fatal, since the next checks index the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        // The trailing space matters: the path alone is also a prefix of the aside name and would
        // match there.
        EXPECT_NE(log.Lines()[0].find(path + " "), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(aside), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(ReadBytes(aside), original);

        std::vector<std::pair<std::string, int>> carried;
        for (const KeyValueStore::Entry& entry : store->Entries()) {
            carried.emplace_back(entry.key, entry.intValue);
        }
        // Compares order as well as content, so a case with several carried rows must list them in
        // the order Entries returns.
        EXPECT_EQ(carried, row.carried);
        const engine::StoreRecovery& recovery = store->Recovery();
        EXPECT_EQ(recovery.outcome, row.carried.empty()
                                        ? engine::StoreRecovery::Outcome::Lost
                                        : engine::StoreRecovery::Outcome::Recovered);
        EXPECT_EQ(recovery.entries, static_cast<int>(row.carried.size()));
        const std::string notice = store->TakeNotice();
        EXPECT_NE(notice.find(row.carried.empty() ? "could not be recovered" : "recovered"),
                  std::string::npos)
            << notice;
        EXPECT_EQ(store->TakeNotice(), "") << "told once";

        // A write followed by a reopen shows that the replacement is a working store on disk. The
        // first store is destroyed before the second opens the path.
        store->SetInt("Later", 1);
        store.reset();
        store = KeyValueStore::OpenFile(path);
        EXPECT_EQ(store->GetInt("Later"), 1);
        EXPECT_EQ(store->TakeNotice(), "") << "nothing to tell on the next start";
        // The capture is still running, so a count of one means the second open logged nothing
        // more.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(BadFileTest, EarlierAsideFilesAreNeverOverwritten) {
    const std::string path = PathOf("prefs.db");
    WriteBytes(path, "first bad file");
    // The temporary store lives until the end of the statement: it moves the first file to
    // .corrupt-1, writes Intro and closes before the path is overwritten.
    KeyValueStore::OpenFile(path)->SetInt("Intro", 1);

    WriteBytes(path, "second bad file");
    engine::LogCapture log;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
    EXPECT_TRUE(log.Contains(path + ".corrupt-2"));
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "first bad file");
    EXPECT_EQ(ReadBytes(path + ".corrupt-2"), "second bad file");
    // Intro was in the good store that the second bad file replaced, so nothing can bring it back.
    EXPECT_FALSE(store->HasKey("Intro"));
}

// SQLite replays a journal it finds beside a database, so one left behind
// would be applied to the new store.
TEST_F(BadFileTest, MovingAsideTakesTheJournalsAlong) {
    const std::string path = PathOf("prefs.db");
    WriteBytes(path, "bad");
    WriteBytes(path + "-journal", "journal");
    WriteBytes(path + "-wal", "wal");
    // Occupies the first aside name, so the move has to choose .corrupt-2 for the database and
    // both companions.
    WriteBytes(path + ".corrupt-1", "older");

    std::string error;
    // Called directly rather than through OpenFile, so the original names can be checked for
    // absence before a new store would take the path again.
    const std::optional<std::string> aside = engine::MoveStoreAside(path, error);
    ASSERT_TRUE(aside.has_value()) << error;
    EXPECT_EQ(*aside, path + ".corrupt-2");
    EXPECT_EQ(ReadBytes(*aside), "bad");
    EXPECT_EQ(ReadBytes(*aside + "-journal"), "journal");
    EXPECT_EQ(ReadBytes(*aside + "-wal"), "wal");
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "older");
    // The empty suffix stands for the database file itself.
    for (const char* name : {"", "-journal", "-wal"}) {
        EXPECT_FALSE(std::filesystem::exists(path + name)) << name;
    }
}

TEST_F(BadFileTest, EmptyFileBecomesTheStore) {
    const std::string path = PathOf("prefs.db");
    // SQLite treats a zero-length file as an empty database, so there is nothing to set aside or
    // report.
    WriteBytes(path, "");
    engine::LogCapture log;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
    EXPECT_EQ(store->Path(), path);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

TEST_F(BadFileTest, UnusablePathFallsBackToMemoryAndMovesNothing) {
    const std::string directory = PathOf("prefs.db");
    // A directory under the store's file name exists but cannot be opened as a database, while the
    // second case fails because the parent is absent.
    std::filesystem::create_directory(directory);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"directory in place of the file", directory},
        {"missing parent directory", PathOf("absent/prefs.db")},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        // An empty path is how the caller can tell that the store lives in memory only.
        EXPECT_TRUE(store->Path().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(path), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("memory"), std::string::npos) << log.Lines()[0];
        store->SetString("Nickname", "runner");
        EXPECT_EQ(store->GetString("Nickname"), "runner");
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    }
    // Checked after the loop, so it covers both opens: the directory was neither moved nor
    // replaced.
    EXPECT_TRUE(std::filesystem::is_directory(directory));
}

} // namespace
