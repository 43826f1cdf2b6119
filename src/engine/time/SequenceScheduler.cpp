#include "engine/time/SequenceScheduler.h"

#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr double kWakeTolerance = 1e-7;

} // namespace

SequenceScheduler& SequenceScheduler::Instance() {
    static SequenceScheduler scheduler;
    return scheduler;
}

SequenceHandle SequenceScheduler::Start(Sequence sequence, const void* owner) {
    if (!sequence.Valid()) {
        return {};
    }
    uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_Entries.size());
        m_Entries.emplace_back();
    }
    SequenceEntry& entry = m_Entries[index];
    entry.root = sequence.Release();
    entry.leaf = entry.root;
    entry.owner = owner;
    entry.inUse = true;
    entry.stopRequested = false;
    entry.wait = SequenceWait::None;
    ++m_Live;
    const SequenceHandle handle{index, entry.generation};
    Resume(index);
    return handle;
}

bool SequenceScheduler::IsRunning(SequenceHandle handle) const {
    if (handle.index >= m_Entries.size()) {
        return false;
    }
    const SequenceEntry& entry = m_Entries[handle.index];
    return entry.inUse && entry.generation == handle.generation && !entry.stopRequested;
}

void SequenceScheduler::Stop(SequenceHandle handle) {
    if (!IsRunning(handle)) {
        return;
    }
    SequenceEntry& entry = m_Entries[handle.index];
    if (entry.running) {
        // Destroying a frame that is executing is undefined; finish it at its next wait.
        entry.stopRequested = true;
        return;
    }
    Release(handle.index);
}

void SequenceScheduler::StopAllOf(const void* owner) {
    for (uint32_t i = 0; i < m_Entries.size(); ++i) {
        SequenceEntry& entry = m_Entries[i];
        if (entry.inUse && entry.owner == owner) {
            if (entry.running) {
                entry.stopRequested = true;
            } else {
                Release(i);
            }
        }
    }
}

void SequenceScheduler::Release(uint32_t index) {
    SequenceEntry& entry = m_Entries[index];
    Sequence::Handle root = entry.root;
    entry.root = {};
    entry.leaf = {};
    entry.owner = nullptr;
    entry.predicate = nullptr;
    entry.wait = SequenceWait::None;
    entry.inUse = false;
    entry.stopRequested = false;
    if (++entry.generation == 0) {
        entry.generation = 1;
    }
    m_Free.push_back(index);
    --m_Live;
    // Destroying the root destroys the nested sequences it is awaiting. Done
    // last: their destructors may stop other sequences.
    if (root) {
        root.destroy();
    }
}

void SequenceScheduler::Resume(uint32_t index) {
    SequenceEntry* previous = m_Current;
    SequenceEntry& entry = m_Entries[index];
    entry.wait = SequenceWait::None;
    entry.predicate = nullptr;
    entry.running = true;
    m_Current = &entry;
    std::coroutine_handle<> leaf = entry.leaf;
    leaf.resume();
    // m_Entries may have grown while the sequence ran (it started others).
    SequenceEntry& after = m_Entries[index];
    m_Current = previous;
    after.running = false;
    if (after.root.done() || after.stopRequested || after.wait == SequenceWait::None) {
        Release(index);
    }
}

void SequenceScheduler::ResumeAfterUpdate() {
    const int frame = Time::GetFrameCount();
    const double now = Time::GetTimeAsDouble();
    const size_t count = m_Entries.size();
    for (uint32_t i = 0; i < count; ++i) {
        const SequenceEntry& entry = m_Entries[i];
        if (!entry.inUse || entry.running || entry.suspendFrame >= frame) {
            continue;
        }
        bool due = false;
        switch (entry.wait) {
        case SequenceWait::NextFrame:
            due = true;
            break;
        case SequenceWait::Seconds:
            // Frame times summed in doubles land a hair under exact
            // seconds; without the tolerance a 1 s wait would take 61 frames.
            due = now + kWakeTolerance >= entry.wakeTime;
            break;
        case SequenceWait::Until:
            due = entry.predicate == nullptr || (*entry.predicate)();
            break;
        default:
            break;
        }
        if (due && m_Entries[i].inUse) {
            Resume(i);
        }
    }
}

void SequenceScheduler::ResumeEndOfFrame() {
    // Only what waited before this pass began: a sequence that waits for the
    // end of the frame again while resumed here goes on next frame.
    const uint64_t limit = m_Serial;
    const size_t count = m_Entries.size();
    for (uint32_t i = 0; i < count; ++i) {
        const SequenceEntry& entry = m_Entries[i];
        if (entry.inUse && !entry.running && entry.wait == SequenceWait::EndOfFrame &&
            entry.suspendSerial <= limit) {
            Resume(i);
        }
    }
}

void SequenceScheduler::Clear() {
    for (uint32_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].inUse) {
            Release(i);
        }
    }
}

} // namespace engine
