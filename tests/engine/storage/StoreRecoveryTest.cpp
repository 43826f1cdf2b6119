/*
 * Damages SQLite-backed stores at the byte level and checks what KeyValueStore::OpenFile makes of
 * them. Each test builds a file and closes it, changes it behind the store's back or gives it an
 * older schema, then opens it through the engine and compares entries, recovery outcome, notices
 * and log. Unreadable pages lead to a rebuilt store with the bad file set aside, a failing
 * checksum only hides the entry, and a table without checksums opens silently.
 */
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/ValueChecksum.h"

#include "StorageFixture.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::KeyValueStore;
using engine::StoreRecovery;
using RecoveryTest = storage_test::TempDirectoryTest;
using storage_test::ReadBytes;
using storage_test::WriteBytes;

constexpr int kRows = 600;
constexpr size_t kPageSize = 4096;

std::string KeyOf(int i) {
    return "level" + std::to_string(i) + "time";
}
// ValueOf(12) is "best 84" followed by 60 x characters. The padding spreads the 600 rows over
// several pages, so damage to one page leaves the rows on the others readable.
std::string ValueOf(int i) {
    return "best " + std::to_string(i * 7) + std::string(60, 'x');
}

// A store of kRows string entries written in one transaction (as the game
// would have written them over many runs, only faster).
void MakeStore(const std::string& path) {
    KeyValueStore::OpenFile(path).reset(); // our schema
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kv(key, type, value, sum) VALUES(?1, 2, ?2, ?3)", -1,
                       &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const std::string key = KeyOf(i);
        const std::string value = ValueOf(i);
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        // The checksum covers key, type and value together, and the type passed here must equal
        // the literal 2 in the INSERT, or the rows would fail their check on opening.
        sqlite3_bind_int64(insert, 3, engine::ChecksumString(key, 2, value));
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Flips bits in up to count bytes at pseudo-random offsets. The same seed and file length give the
// same offsets, so a failure can be repeated. The file must be longer than one page, since its
// length past the first page is the divisor.
void FlipBytes(const std::string& path, int count, uint32_t seed) {
    std::string bytes = ReadBytes(path);
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // Past the first page: a broken schema page is the "lost" row.
        const size_t at = kPageSize + (state >> 8) % (bytes.size() - kPageSize);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    }
    WriteBytes(path, bytes);
}

// page counts from zero, so ZeroPage(p, 4) clears bytes 16384 to 20479, and page 0 is the one
// holding SQLite's header and schema.
void ZeroPage(const std::string& path, size_t page) {
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), (page + 1) * kPageSize);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(page * kPageSize),
              bytes.begin() + static_cast<std::ptrdiff_t>((page + 1) * kPageSize), '\0');
    WriteBytes(path, bytes);
}

// One kind of damage with the result it must lead to. atLeast is a lower bound, since the number
// of rows lost depends on how SQLite laid them out; one zeroed page may cost up to 80 of the 600
// rows.
struct RecoveryCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    StoreRecovery::Outcome outcome;
    int atLeast; // entries carried over
};

// Whatever is carried over is exactly what was stored: a damaged row is
// dropped (its checksum or its page fails), never read as another value.
TEST_F(RecoveryTest, DamagedStoreKeepsEveryReadableRowAndNoWrongValue) {
    const std::vector<RecoveryCase> cases = {
        {"20 flipped bytes", [](const std::string& p) { FlipBytes(p, 20, 7); },
         StoreRecovery::Outcome::Recovered, kRows - 20 * 40},
        {"one zeroed page", [](const std::string& p) { ZeroPage(p, 4); },
         StoreRecovery::Outcome::Recovered, kRows - 80},
        {"truncated to half",
         [](const std::string& p) {
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         },
         StoreRecovery::Outcome::Recovered, kRows / 4},
        {"schema page zeroed", [](const std::string& p) { ZeroPage(p, 0); },
         StoreRecovery::Outcome::Lost, 0},
    };
    for (const RecoveryCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string path = PathOf(std::string(row.name) + ".db");
        MakeStore(path);
        row.damage(path);

        engine::LogCapture log;
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        ASSERT_EQ(store->Path(), path);
        EXPECT_EQ(store->Recovery().outcome, row.outcome) << log.Lines().front();
        const std::vector<KeyValueStore::Entry> entries = store->Entries();
        EXPECT_GE(static_cast<int>(entries.size()), row.atLeast);
        EXPECT_EQ(store->Recovery().entries, static_cast<int>(entries.size()));
        for (const KeyValueStore::Entry& entry : entries) {
            // The key carries its own row number: substr(5) of "level12time" is "12time", and stoi
            // stops at the t and yields 12. The expected key and value are then rebuilt from it.
            const int i = std::stoi(entry.key.substr(5));
            EXPECT_EQ(entry.key, KeyOf(i));
            EXPECT_EQ(entry.stringValue, ValueOf(i)) << entry.key;
        }
        if (row.outcome == StoreRecovery::Outcome::Recovered) {
            EXPECT_NE(store->TakeNotice().find(std::to_string(entries.size()) + " entries"),
                      std::string::npos);
        }
        EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    }
}

// A byte of a value changed in place leaves the file sound for SQLite; the
// checksum catches it.
TEST_F(RecoveryTest, ChangedByteOfAValueIsReportedAndReadsAsAbsent) {
    const std::string path = PathOf("prefs.db");
    {
        // The inner scope closes the store, so the bytes read next are complete on disk.
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        store->SetString("Nickname", "runner-0042");
        store->SetInt("level1", 1234567);
        store->SetString("Other", "kept");
    }
    std::string bytes = ReadBytes(path);
    const size_t at = bytes.find("runner-0042");
    ASSERT_NE(at, std::string::npos);
    // Index 10 is the last character, so 0042 becomes 0043 and the length stays the same.
    bytes[at + 10] = '3';
    // The int: 1234567 is stored big-endian in 3 bytes (0x12d687).
    const size_t number = bytes.find(std::string("\x12\xd6\x87", 3));
    ASSERT_NE(number, std::string::npos);
    // This turns 1234567 into 1234568, a valid integer that nothing but the checksum can tell from
    // the stored one.
    bytes[number + 2] = '\x88';
    WriteBytes(path, bytes);

    engine::LogCapture log;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
    EXPECT_EQ(store->Path(), path);
    EXPECT_EQ(store->GetString("Nickname", "none"), "none");
    EXPECT_EQ(store->GetInt("level1", -1), -1);
    EXPECT_FALSE(store->HasKey("Missing"));
    EXPECT_EQ(store->GetString("Other"), "kept");
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->Recovery().outcome, StoreRecovery::Outcome::Damaged);
    // For Damaged, entries counts the failing rows (Nickname and level1), while for Recovered it
    // is the number carried over. The lookup of Missing adds nothing to it.
    EXPECT_EQ(store->Recovery().entries, 2);
    EXPECT_TRUE(log.Contains("2 entries fail their checksum"));
    EXPECT_NE(store->TakeNotice().find("2 entries could not be read"), std::string::npos);
    store->SetString("Nickname", "runner-0042"); // a new set is sound again
    EXPECT_EQ(store->GetString("Nickname"), "runner-0042");
}

// Files from before checksums read as they did and gain checksums as they
// are written.
TEST_F(RecoveryTest, StoreWithoutChecksumsIsMigrated) {
    const std::string path = PathOf("prefs.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The table has no sum column. Its type values 0, 1 and 2 are read back below as int, float
    // and string.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value "
                           "ANY) STRICT; INSERT INTO kv VALUES('Intro', 0, 1);"
                           "INSERT INTO kv VALUES('level1time', 1, 17.5);"
                           "INSERT INTO kv VALUES('Nickname', 2, 'ann');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    {
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        EXPECT_EQ(store->GetInt("Intro"), 1);
        EXPECT_EQ(store->GetFloat("level1time"), 17.5f);
        EXPECT_EQ(store->GetString("Nickname"), "ann");
        EXPECT_EQ(store->Recovery().outcome, StoreRecovery::Outcome::None);
        // This write gives one row a checksum while the other two have none, so the second opening
        // reads a mix of both.
        store->SetInt("Intro", 2);
    }
    EXPECT_TRUE(log.Lines().empty());
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("Intro"), 2);
    EXPECT_EQ(store->GetString("Nickname"), "ann");
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

} // namespace
