#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class SequenceScheduler;
struct SequenceEntry;

// A timed sequence: a C++20 coroutine that returns Sequence and suspends with
// co_await WaitSeconds{s}, NextFrame{}, EndOfFrame{}, WaitUntil{pred}, or
// another Sequence (which then runs to its end first). Started through
// Component::StartSequence; it runs at once up to its first wait.
class Sequence {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : m_Handle(handle) {}
    Sequence(Sequence&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle Release() { return std::exchange(m_Handle, {}); }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        m_Handle.promise().continuation = awaiting;
        return m_Handle;
    }
    void await_resume() noexcept {}

private:
    Handle m_Handle;
};

// Waits so many seconds of game time (a paused game holds it).
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the next frame, after the updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame (after drawing).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first frame (from the next one on) where pred() is true.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate == nullptr || predicate(); }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started sequence; reads as stopped once it has ended.
struct SequenceHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsValid() const { return generation != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

} // namespace engine
