/*
 * Holds callbacks until their game time comes and then calls them from Run. The static methods
 * work on the one live scheduler, which registers itself in its constructor and joins the
 * runtime's systems if a runtime exists. Run first moves due events into a second list, so
 * callbacks can change the pending list freely while that second list is walked.
 */
#include "framework/Scheduler.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace framework {

namespace {
Scheduler* g_Current = nullptr;
}

Scheduler::Scheduler() {
    PARKOUR_ASSERT(g_Current == nullptr, "one scheduler at a time");
    g_Current = this;
    m_Events.reserve(64);
    m_Due.reserve(64);
    if (engine::Runtime::Exists()) {
        engine::Runtime::Current().AddSystem(this);
    }
}

Scheduler::~Scheduler() {
    if (engine::Runtime::Exists()) {
        engine::Runtime::Current().RemoveSystem(this);
    }
    if (g_Current == this) {
        g_Current = nullptr;
    }
}

Scheduler* Scheduler::Current() {
    return g_Current;
}

TimerHandle Scheduler::Schedule(float delay, std::function<void()> function,
                                engine::Object* owner) {
    if (g_Current == nullptr) {
        engine::Debug::Log("no scheduler: a timed callback was dropped");
        return {};
    }
    Event event;
    // Ids start at 1, which leaves 0 to mean "no timer" in handles and "already taken" inside Run.
    event.id = g_Current->m_NextId++;
    // A negative delay counts as 0. At time 12, a delay of 2.5 is due at 14.5 and a delay of -1 at
    // 12.
    event.due = engine::Time::GetTimeAsDouble() + std::max(0.0f, delay);
    event.function = std::move(function);
    event.owner.Reset(owner);
    // Remembered separately because an empty handle alone can't tell a callback that never had an
    // owner from one whose owner was destroyed.
    event.hasOwner = owner != nullptr;
    g_Current->m_Events.push_back(std::move(event));
    return {g_Current->m_Events.back().id};
}

void Scheduler::Cancel(TimerHandle& handle) {
    if (g_Current != nullptr && handle.id != 0) {
        std::erase_if(g_Current->m_Events, [&](const Event& e) { return e.id == handle.id; });
    }
    // The handle is cleared even when nothing was found, so cancelling twice is harmless.
    handle.id = 0;
}

bool Scheduler::IsPending(TimerHandle handle) {
    if (g_Current == nullptr || handle.id == 0) {
        return false;
    }
    // Run removes an event before calling it, so a callback that asks about its own timer gets
    // false.
    return std::any_of(g_Current->m_Events.begin(), g_Current->m_Events.end(),
                       [&](const Event& e) { return e.id == handle.id; });
}

size_t Scheduler::PendingCount() const {
    return m_Events.size();
}

void Scheduler::Run() {
    if (m_Events.empty()) {
        return;
    }
    const double now = engine::Time::GetTimeAsDouble();
    // Take the due events out first: callbacks may schedule or cancel.
    m_Due.clear();
    for (Event& event : m_Events) {
        if (event.due <= now) {
            m_Due.push_back(std::move(event));
            // Marks the moved-from entry for the erase below; the entries that stay keep their
            // order.
            event.id = 0;
        }
    }
    std::erase_if(m_Events, [](const Event& e) { return e.id == 0; });
    // Anything scheduled from a callback lands in m_Events and waits for the next Run, even with
    // delay 0, so a callback that reschedules itself can't loop here forever.
    for (Event& event : m_Due) {
        if (event.hasOwner && event.owner.Get() == nullptr) {
            continue;
        }
        event.function();
    }
    m_Due.clear();
}

} // namespace framework
