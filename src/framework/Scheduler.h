#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/Runtime.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace framework {

// Identifies a scheduled callback; reads as done once it ran or was cancelled.
struct TimerHandle {
    uint32_t id = 0;
    bool IsValid() const { return id != 0; }
};

// Scheduled callbacks in game time (a paused game holds them). Runs once per
// frame before the Update pass; a callback due then runs in scheduling
// order. One per runtime, created next to it; Current() is the live one.
class Scheduler final : public engine::FrameSystem {
public:
    Scheduler();
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler* Current();

    // Runs function after delay seconds of game time (0: at the next run).
    // With an owner, the callback is dropped if the owner is destroyed first.
    // Without a scheduler the call is logged and nothing is scheduled.
    static TimerHandle Schedule(float delay, std::function<void()> function,
                                engine::Object* owner = nullptr);
    static void Cancel(TimerHandle& handle);
    static bool IsPending(TimerHandle handle);

    void PollInput() override { Run(); }
    // Runs every due callback (the runtime calls it each frame).
    void Run();
    size_t PendingCount() const;

private:
    struct Event {
        uint32_t id = 0;
        double due = 0.0;
        std::function<void()> function;
        engine::Handle<engine::Object> owner;
        bool hasOwner = false;
    };
    std::vector<Event> m_Events;
    std::vector<Event> m_Due;
    uint32_t m_NextId = 1;
};

} // namespace framework
