#pragma once

#include "server/PasswordHash.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

// One hash to make, or one password to check against a kept hash.
struct PasswordJob {
    uint64_t ticket = 0;
    std::string password;
    std::optional<PasswordHash> check; // empty: make a new hash of password
};

struct PasswordAnswer {
    uint64_t ticket = 0;
    bool ok = false; // checked: the password matched; made: it was made
    std::optional<PasswordHash> made;
};

// Password hashing away from the serving thread: a few worker threads take
// jobs and leave answers for the room logic to collect on its own thread.
// With no threads the work is done inside Collect, so a test or the fuzz
// target stays on one thread and in order.
class PasswordWorkers {
public:
    PasswordWorkers(size_t threads, size_t maxWaiting);
    ~PasswordWorkers();
    PasswordWorkers(const PasswordWorkers&) = delete;
    PasswordWorkers& operator=(const PasswordWorkers&) = delete;

    // False (job untouched) when maxWaiting jobs wait already. Serving thread.
    bool Submit(PasswordJob& job);
    // Appends the answers ready since the last call. Serving thread.
    void Collect(std::vector<PasswordAnswer>& out);
    size_t Waiting() const;

private:
    void Work();
    static PasswordAnswer Answer(PasswordJob& job);

    const size_t m_MaxWaiting;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<PasswordJob> m_Jobs;
    std::vector<PasswordAnswer> m_Answers;
    size_t m_Busy = 0; // jobs taken by a worker, not yet answered
    bool m_Stop = false;
    std::vector<std::thread> m_Threads;
};

} // namespace server
