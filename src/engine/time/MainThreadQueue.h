#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Callbacks that arrive on other threads (SDK listeners, the embedded
// server) are posted here and run on the main thread at the start of the
// next frame, before anything of the game sees them.
class MainThreadQueue {
public:
    static void Post(std::function<void()> callback);
    // Runs everything posted so far; callbacks posted while draining wait for
    // the next drain. Main thread only.
    static void Drain();
    static void Clear();

private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Pending();
};

} // namespace engine
