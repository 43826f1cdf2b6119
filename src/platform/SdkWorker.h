#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The SDK's own thread. Its callbacks start there, as a platform library's
// do, and are posted to the engine's main-thread queue, so the game sees
// them at the start of the next frame. Deliver waits until the thread has
// posted the whole batch: which frame a callback lands on never depends on
// how the threads were scheduled.
class SdkWorker {
public:
    SdkWorker();
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    // Main thread. Empties callbacks; they run later on the main thread, in order.
    void Deliver(std::vector<std::function<void()>>& callbacks);

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::vector<std::function<void()>> m_Batch;
    bool m_HasBatch = false;
    bool m_Stop = false;
    std::thread m_Thread;
};

} // namespace platform
