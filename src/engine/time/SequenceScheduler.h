#pragma once

#include "engine/time/Sequence.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class SequenceWait : uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };

struct SequenceEntry {
    Sequence::Handle root;
    std::coroutine_handle<> leaf;
    const void* owner = nullptr;
    const std::function<bool()>* predicate = nullptr;
    double wakeTime = 0.0;
    int suspendFrame = 0;
    uint64_t suspendSerial = 0;
    uint32_t generation = 1;
    SequenceWait wait = SequenceWait::None;
    bool running = false;
    bool stopRequested = false;
    bool inUse = false;
};

// Runs every started sequence; one per process, owned by the runtime.
// Entries are reused, so resuming and waiting allocate nothing; only
// starting a sequence allocates its coroutine frame.
class SequenceScheduler {
public:
    static SequenceScheduler& Instance();

    // Takes ownership and runs the sequence up to its first wait.
    SequenceHandle Start(Sequence sequence, const void* owner);
    void Stop(SequenceHandle handle);
    void StopAllOf(const void* owner);
    bool IsRunning(SequenceHandle handle) const;
    size_t RunningCount() const { return m_Live; }

    // Frame phases, called by the runtime.
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();
    void Clear();

    // Used by the awaiters: the entry whose coroutine is running now.
    SequenceEntry* Current() const { return m_Current; }
    uint64_t NextSerial() { return ++m_Serial; }

private:
    void Resume(uint32_t index);
    void Release(uint32_t index);

    std::vector<SequenceEntry> m_Entries;
    std::vector<uint32_t> m_Free;
    SequenceEntry* m_Current = nullptr;
    size_t m_Live = 0;
    uint64_t m_Serial = 0;
};

} // namespace engine
