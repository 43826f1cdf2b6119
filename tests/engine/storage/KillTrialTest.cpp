/*
 * Repeatedly kills a writing process and checks that no write it reported is lost and that the
 * file still opens normally. Each trial forks a child that writes rising numbers over a small ring
 * of keys and sends each number down a pipe after its set returns. The parent kills it after a
 * varying delay, drains the pipe, then compares the reopened store with the numbers received. The
 * same file and the counter carry over between trials.
 */
#include "engine/storage/KeyValueStore.h"

#include "StorageFixture.h"

#include "engine/core/Log.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::KeyValueStore;
using KillTrials = storage_test::TempDirectoryTest;

constexpr int kKeys = 16;

std::string KeyOf(int i) {
    return "key" + std::to_string(i % kKeys);
}

// CI runs a few; the nightly run sets PARKOUR_KILL_TRIALS=1000.
int TrialCount() {
    const char* text = std::getenv("PARKOUR_KILL_TRIALS");
    // atoi gives 0 for text that is not a number, so unset, malformed and non-positive values lead
    // to 12 trials.
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 12;
}

// The child writes value i to key i % kKeys, one commit each, and reports i
// on the pipe once the set returned; it is killed at a random moment.
[[noreturn]] void WriteUntilKilled(const std::string& path, int first, int ack) {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
    if (store->Path() != path) {
        _exit(2);
    }
    for (int i = first;; ++i) {
        store->SetInt(KeyOf(i), i);
        // Writes this small are atomic on a pipe, so the parent never reads half a number. The
        // order matters: reporting before the set would acknowledge a value that might not be
        // stored.
        if (write(ack, &i, sizeof i) != sizeof i) {
            _exit(3);
        }
    }
}

TEST_F(KillTrials, AcknowledgedWritesSurviveSigkillAtAnyMoment) {
    const std::string path = PathOf("prefs.db");
    // Indexed by key; -1 means never acknowledged and matches the default used when reading an
    // absent key.
    std::vector<int> acknowledged(kKeys, -1);
    int next = 0;
    uint32_t random = 20261225;
    const int trials = TrialCount();
    for (int trial = 0; trial < trials; ++trial) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            WriteUntilKilled(path, next, pipeEnds[1]);
        }
        // The parent must drop its copy of the write end, or the read loop below would never see
        // the end of the pipe.
        close(pipeEnds[1]);
        random = random * 1664525u + 1013904223u;
        // Sleeps between 2000 and 81999 microseconds, so a kill may also land while the child is
        // still opening the store. The shift discards the generator's short-cycled low bits.
        usleep(2000 + (random >> 8) % 80000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "trial " << trial << ": child exited with " << WEXITSTATUS(status);
        int value = 0;
        while (read(pipeEnds[0], &value, sizeof value) == sizeof value) {
            acknowledged[value % kKeys] = value;
            next = value + 1;
        }
        close(pipeEnds[0]);

        engine::LogCapture log;
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        ASSERT_EQ(store->Path(), path) << "trial " << trial;
        ASSERT_TRUE(log.Lines().empty()) << "trial " << trial << ": " << log.Lines().front();
        for (int k = 0; k < kKeys; ++k) {
            // Say 20 was the last number received, so next is 21. If the kill fell between the
            // commit of 21 and its report, key5 holds 21 while 5 is acknowledged: 21 is greater,
            // 21 % 16 is 5, and 21 is within 37, so it passes.
            const int stored = store->GetInt(KeyOf(k), -1);
            // The acknowledged value, or the one the kill interrupted after
            // its commit (one round of keys later at most).
            EXPECT_TRUE(stored == acknowledged[k] ||
                        (stored > acknowledged[k] && stored % kKeys == k && stored <= next + kKeys))
                << "trial " << trial << " key " << k << ": stored " << stored << ", acknowledged "
                << acknowledged[k];
            // Moves past a stored but unreported value, so the next child does not write that
            // number again.
            next = std::max(next, stored + 1);
        }
        ASSERT_FALSE(std::filesystem::exists(path + ".corrupt-1")) << "trial " << trial;
    }
    EXPECT_GT(next, trials) << "the children got to write";
}

} // namespace
