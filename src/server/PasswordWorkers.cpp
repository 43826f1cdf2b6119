/*
 * Runs password jobs on worker threads and holds the answers until the serving thread collects
 * them. Jobs, answers, the busy count and the stop flag are shared under m_Mutex, which is
 * released while a hash is computed.
 */
#include "server/PasswordWorkers.h"

#include <sodium.h>

namespace server {

PasswordWorkers::PasswordWorkers(size_t threads, size_t maxWaiting) : m_MaxWaiting(maxWaiting) {
    for (size_t i = 0; i < threads; ++i) {
        m_Threads.emplace_back([this] { Work(); });
    }
}

PasswordWorkers::~PasswordWorkers() {
    {
        // Set under the lock, so a worker about to sleep cannot miss the wake-up.
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Threads) {
        t.join();
    }
    for (PasswordJob& job : m_Jobs) {
        sodium_memzero(job.password.data(), job.password.size());
    }
}

PasswordAnswer PasswordWorkers::Answer(PasswordJob& job) {
    PasswordAnswer answer;
    answer.ticket = job.ticket;
    if (job.check) {
        answer.ok = job.check->Verify(job.password);
    } else {
        answer.made = PasswordHash::Make(job.password);
        answer.ok = answer.made.has_value();
    }
    // The clear password is not kept a moment longer than the hash needs it.
    sodium_memzero(job.password.data(), job.password.size());
    return answer;
}

bool PasswordWorkers::Submit(PasswordJob& job) {
    {
        std::lock_guard lock(m_Mutex);
        // Jobs being hashed count too: with a limit of 4, three queued and one busy refuse the
        // next.
        if (m_Jobs.size() + m_Busy >= m_MaxWaiting) {
            return false;
        }
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
    return true;
}

void PasswordWorkers::Collect(std::vector<PasswordAnswer>& out) {
    // No worker exists in this mode, so the queue is read without the lock.
    if (m_Threads.empty()) {
        for (PasswordJob& job : m_Jobs) {
            out.push_back(Answer(job));
        }
        m_Jobs.clear();
        return;
    }
    std::lock_guard lock(m_Mutex);
    for (PasswordAnswer& answer : m_Answers) {
        out.push_back(std::move(answer));
    }
    m_Answers.clear();
}

size_t PasswordWorkers::Waiting() const {
    std::lock_guard lock(m_Mutex);
    return m_Jobs.size() + m_Busy;
}

void PasswordWorkers::Work() {
    std::unique_lock lock(m_Mutex);
    while (true) {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
        // Tested before the queue, so stopping abandons waiting jobs instead of finishing them.
        if (m_Stop) {
            return;
        }
        PasswordJob job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        ++m_Busy;
        lock.unlock();
        // Hashing unlocked lets Submit and Collect proceed meanwhile.
        PasswordAnswer answer = Answer(job);
        lock.lock();
        --m_Busy;
        m_Answers.push_back(std::move(answer));
    }
}

} // namespace server
