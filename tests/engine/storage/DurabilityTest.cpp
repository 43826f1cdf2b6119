#include "engine/storage/KeyValueStore.h"

#include "StorageFixture.h"

#include "engine/core/Log.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

namespace {

using engine::KeyValueStore;
using DurabilityTest = storage_test::TempDirectoryTest;

// The child opens the store, sets one key and dies before any destructor or
// exit handler can run: only what the set itself committed can survive.
void SetThenKillChild(const std::string& path, const std::string& key, int value) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        if (store->Path() != path) {
            _exit(2);
        }
        store->SetInt(key, value);
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(DurabilityTest, ValueSetRightBeforeSigkillIsKept) {
    const std::string path = PathOf("prefs.db");
    constexpr int kChildren = 5;
    for (int i = 0; i < kChildren; ++i) {
        SetThenKillChild(path, "level" + std::to_string(i + 1) + "time", 100 + i);
        // A replacement of an existing key must survive too.
        SetThenKillChild(path, "Intro", i);

        engine::LogCapture log;
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        ASSERT_EQ(store->Path(), path);
        for (int j = 0; j <= i; ++j) {
            EXPECT_EQ(store->GetInt("level" + std::to_string(j + 1) + "time"), 100 + j)
                << "after child " << i;
        }
        EXPECT_EQ(store->GetInt("Intro", -1), i);
        EXPECT_TRUE(log.Lines().empty());
    }
}

} // namespace
