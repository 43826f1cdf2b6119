#include "engine/time/MainThreadQueue.h"

namespace engine {

std::mutex& MainThreadQueue::Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& MainThreadQueue::Pending() {
    static std::vector<std::function<void()>> pending;
    return pending;
}

void MainThreadQueue::Post(std::function<void()> callback) {
    std::lock_guard lock(Mutex());
    Pending().push_back(std::move(callback));
}

void MainThreadQueue::Drain() {
    // Swapped into a reused buffer so the lock is never held while game code runs.
    static std::vector<std::function<void()>> running;
    {
        std::lock_guard lock(Mutex());
        if (Pending().empty()) {
            return;
        }
        running.swap(Pending());
    }
    for (auto& callback : running) {
        callback();
    }
    running.clear();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(Mutex());
    Pending().clear();
}

} // namespace engine
