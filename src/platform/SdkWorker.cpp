/*
 * Passes batches of callbacks from Deliver to a thread that posts them to the main-thread queue.
 * Both sides share m_Batch under m_Mutex, and their waits test flags, so an early or spurious
 * wake-up does no harm.
 */
#include "platform/SdkWorker.h"

#include "engine/time/MainThreadQueue.h"

namespace platform {

// The thread must stay the last member, since Run uses the others at once.
SdkWorker::SdkWorker() : m_Thread([this] { Run(); }) {}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void SdkWorker::Deliver(std::vector<std::function<void()>>& callbacks) {
    if (callbacks.empty()) {
        return;
    }
    std::unique_lock lock(m_Mutex);
    m_Batch.swap(callbacks);
    m_HasBatch = true;
    m_Wake.notify_one();
    m_Done.wait(lock, [this] { return !m_HasBatch; });
    // Hand the (now empty) buffer back so its capacity is reused.
    m_Batch.swap(callbacks);
}

void SdkWorker::Run() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_HasBatch || m_Stop; });
        if (m_Stop) {
            return;
        }
        for (auto& callback : m_Batch) {
            engine::MainThreadQueue::Post(std::move(callback));
        }
        m_Batch.clear();
        m_HasBatch = false;
        m_Done.notify_one();
    }
}

} // namespace platform
