/*
 * Checks how the store behaves while another connection holds its file locked: at open, during a
 * run and at close. A helper holds an exclusive transaction until it is released or destroyed.
 * Meanwhile the store keeps writes in memory, answers reads from them and counts them as pending,
 * then writes them in order once the file is free. Most checks end by reopening the path, to see
 * what reached the disk.
 */
#include "engine/storage/KeyValueStore.h"

#include "StorageFixture.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using engine::KeyValueStore;
using LockTest = storage_test::TempDirectoryTest;
using namespace std::chrono_literals;

// Another process's hold on the file: an exclusive transaction on its own
// connection (SQLite's file locks behave the same across connections).
class OtherWriter {
public:
    explicit OtherWriter(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_Db), SQLITE_OK);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would wait until the first statement
        // that touches the file.
        EXPECT_EQ(sqlite3_exec(m_Db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherWriter() { Release(); }
    // May be called more than once: the pointer is cleared, so the destructor does nothing after
    // an early release.
    void Release() {
        if (m_Db != nullptr) {
            sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_Db);
            m_Db = nullptr;
        }
    }

private:
    sqlite3* m_Db = nullptr;
};

// Short waits let a test reach the gave-up state quickly instead of sitting through the default
// ones.
KeyValueStore::OpenOptions Short() {
    KeyValueStore::OpenOptions options;
    options.lockWait = 100ms;
    options.closeWait = 100ms;
    return options;
}

TEST_F(LockTest, HeldPastTheWaitAtOpenKeepsWritesAndWritesThemWhenFree) {
    const std::string path = PathOf("prefs.db");
    KeyValueStore::OpenFile(path)->SetInt("level1", 30);
    OtherWriter other(path);
    engine::LogCapture log;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path, Short());
    EXPECT_EQ(store->Path(), path) << "the file stays the store";
    EXPECT_TRUE(log.Contains("in use by another process"));
    store->SetInt("level2", 40);
    store->DeleteKey("gone");
    // Deleting a key that is not known still counts, because the store cannot read the file to
    // learn whether it exists there.
    EXPECT_EQ(store->PendingWrites(), 2u);
    EXPECT_EQ(store->GetInt("level2"), 40) << "a kept write reads back";
    EXPECT_FALSE(store->Save());

    EXPECT_EQ(store->GetInt("level1", -1), -1) << "the file cannot be read yet";
    other.Release();
    // Reads alone pick up the file again after this pause, as GetInt is called before Save.
    std::this_thread::sleep_for(600ms); // past the retry period
    EXPECT_EQ(store->GetInt("level1"), 30) << "the file's own entries appear once it is free";
    EXPECT_EQ(store->GetInt("level2"), 40);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->PendingWrites(), 0u);
    store.reset();
    std::unique_ptr<KeyValueStore> reopened = KeyValueStore::OpenFile(path);
    EXPECT_EQ(reopened->GetInt("level1"), 30);
    EXPECT_EQ(reopened->GetInt("level2"), 40);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

TEST_F(LockTest, HeldBrieflyAtOpenIsWaitedFor) {
    const std::string path = PathOf("prefs.db");
    KeyValueStore::OpenFile(path)->SetInt("level1", 30);
    auto other = std::make_unique<OtherWriter>(path);
    // The hold lasts 200 ms, and the default open is expected to outwait it, so nothing becomes
    // pending.
    std::thread release([&other] {
        std::this_thread::sleep_for(200ms);
        other->Release();
    });
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
    release.join();
    EXPECT_EQ(store->GetInt("level1"), 30) << "progress shows from the start";
    EXPECT_EQ(store->PendingWrites(), 0u);
}

TEST_F(LockTest, HeldMidRunKeepsTheRunsWritesInOrder) {
    const std::string path = PathOf("prefs.db");
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path, Short());
    store->SetInt("level1", 30);
    {
        OtherWriter other(path);
        engine::LogCapture log;
        store->SetFloat("level1time", 12.5f);
        store->SetFloat("level1time", 11.0f);
        // Order decides the result: the two floats and the earlier level1 must be gone, while the
        // Nickname set afterwards must stay. Replaying the four writes in another order could
        // leave a different set of entries.
        store->DeleteAll();
        store->SetString("Nickname", "ann");
        // Four writes are kept, yet the log gets a single line rather than one for each.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(store->PendingWrites(), 4u);
        EXPECT_FALSE(store->HasKey("level1"));
        EXPECT_EQ(store->Entries().size(), 1u);
    }
    // The helper was destroyed with the block above, so the lock is already free at this point.
    store.reset(); // the close writes what was kept
    std::unique_ptr<KeyValueStore> reopened = KeyValueStore::OpenFile(path);
    ASSERT_EQ(reopened->Entries().size(), 1u);
    EXPECT_EQ(reopened->GetString("Nickname"), "ann");
}

TEST_F(LockTest, CloseWaitsForTheFileToBeFree) {
    const std::string path = PathOf("prefs.db");
    KeyValueStore::OpenOptions options;
    // Ten times the 300 ms hold below, so the close has ample time to get the file.
    options.closeWait = 3s;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path, options);
    auto other = std::make_unique<OtherWriter>(path);
    store->SetInt("level1", 30);
    ASSERT_EQ(store->PendingWrites(), 1u);
    std::thread release([&other] {
        std::this_thread::sleep_for(300ms);
        other->Release();
    });
    // Blocks until the other thread releases the lock, then writes the pending value. Joining
    // afterwards keeps the helper alive while the thread still uses it by reference.
    store.reset();
    release.join();
    EXPECT_EQ(KeyValueStore::OpenFile(path)->GetInt("level1"), 30);
}

} // namespace
