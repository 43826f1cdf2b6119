/*
 * Connects co_await to the scheduler: an awaiter records in the running entry what it waits for,
 * and the scheduler later resumes the handle kept there. A nested sequence that ends passes
 * control straight back to the one awaiting it.
 */
#include "engine/time/Sequence.h"

#include "engine/core/Assert.h"
#include "engine/time/SequenceScheduler.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

SequenceEntry& CurrentEntry() {
    SequenceEntry* entry = SequenceScheduler::Instance().Current();
    PARKOUR_ASSERT(entry != nullptr, "sequence awaited outside a started sequence");
    return *entry;
}

void Suspend(std::coroutine_handle<> h, SequenceWait wait) {
    SequenceEntry& entry = CurrentEntry();
    // The innermost coroutine, so a resume enters the nested sequence directly and not the root.
    entry.leaf = h;
    entry.wait = wait;
    // ResumeAfterUpdate skips entries suspended in the current frame: a wait begun in frame 10 is
    // looked at from frame 11.
    entry.suspendFrame = Time::GetFrameCount();
    entry.suspendSerial = SequenceScheduler::Instance().NextSerial();
}

} // namespace

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    if (h.promise().continuation) {
        return h.promise().continuation;
    }
    // A root has no continuation: control returns to the scheduler's Resume, which sees it done
    // and releases it.
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() noexcept {
    PARKOUR_ASSERT(false, "exception escaped a sequence");
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (m_Handle) {
            m_Handle.destroy();
        }
        m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_Handle) {
        m_Handle.destroy();
    }
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspend(h, SequenceWait::Seconds);
    CurrentEntry().wakeTime = Time::GetTimeAsDouble() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspend(h, SequenceWait::NextFrame);
}

void EndOfFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspend(h, SequenceWait::EndOfFrame);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspend(h, SequenceWait::Until);
    // Points into the awaiter, which lives in the suspended coroutine's frame, so nothing is
    // copied; Resume clears it before the coroutine goes on.
    CurrentEntry().predicate = &predicate;
}

} // namespace engine
