/*
 * Flattens a timeline into sorted lists of changes, then plays them against the frame counter. The
 * constructor gives each name a slot, and Feed moves two cursors forward, applies the changes that
 * are due and feeds the resulting state. Held frames are subtracted from the clock, which delays
 * everything not yet played.
 */
#include "engine/input/ScriptedInputDevice.h"

#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

namespace {
int SlotOf(std::vector<std::string>& names, size_t begin, size_t end, const std::string& name) {
    for (size_t i = begin; i < end; ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

ScriptedInputDevice::ScriptedInputDevice(const InputTimeline& timeline) {
    for (const auto& entry : timeline.Entries()) {
        for (const auto& [name, held] : entry.buttons) {
            (void)held;
            if (SlotOf(m_Names, 0, m_Names.size(), name) < 0) {
                m_Names.push_back(name);
            }
        }
    }
    // This count is the border between button and axis slots, so it must be taken after the last
    // button name and before the first axis name. Later searches stay on their own side of it, and
    // a name used as both a button and an axis gets two slots.
    m_ButtonCount = m_Names.size();
    for (const auto& entry : timeline.Entries()) {
        for (const auto& [name, value] : entry.axes) {
            (void)value;
            if (SlotOf(m_Names, m_ButtonCount, m_Names.size(), name) < 0) {
                m_Names.push_back(name);
            }
        }
    }
    m_Values.assign(m_Names.size(), 0.0f);
    for (const auto& entry : timeline.Entries()) {
        for (const auto& [name, held] : entry.buttons) {
            m_Changes.push_back(
                {entry.frame, SlotOf(m_Names, 0, m_ButtonCount, name), held ? 1.0f : 0.0f});
        }
        for (const auto& [name, value] : entry.axes) {
            m_Changes.push_back(
                {entry.frame, SlotOf(m_Names, m_ButtonCount, m_Names.size(), name), value});
        }
        if (entry.pointer) {
            m_PointerChanges.push_back({entry.frame, *entry.pointer});
        }
    }
    // Stability matters when one frame changes a slot twice: Feed applies both, and the later
    // entry has to win.
    std::stable_sort(m_Changes.begin(), m_Changes.end(),
                     [](const Change& a, const Change& b) { return a.frame < b.frame; });
    std::stable_sort(
        m_PointerChanges.begin(), m_PointerChanges.end(),
        [](const PointerChange& a, const PointerChange& b) { return a.frame < b.frame; });
}

int ScriptedInputDevice::NextFrame() const {
    // The count is expected to advance by one before the next Feed: at count 10 with 3 holds, the
    // next timeline frame is 10 + 1 - 3 = 8.
    return Time::GetFrameCount() + 1 - m_Held;
}

void ScriptedInputDevice::Feed(InputFeed& feed) {
    const int clock = Time::GetFrameCount();
    if (clock < m_LastFrame) {
        // The clocks were reset (a new runtime): play from the start again.
        std::fill(m_Values.begin(), m_Values.end(), 0.0f);
        m_Next = 0;
        m_NextPointer = 0;
        m_HasPointer = false;
        m_Held = 0;
    }
    m_LastFrame = clock;
    const int frame = clock - m_Held;
    // The loop applies all changes that are due, so a jump in the clock skips none of them. During
    // a hold the frame repeats, nothing new is due, and the old values are fed again.
    while (m_Next < m_Changes.size() && m_Changes[m_Next].frame <= frame) {
        m_Values[static_cast<size_t>(m_Changes[m_Next].slot)] = m_Changes[m_Next].value;
        ++m_Next;
    }
    while (m_NextPointer < m_PointerChanges.size() &&
           m_PointerChanges[m_NextPointer].frame <= frame) {
        m_Pointer = m_PointerChanges[m_NextPointer].pointer;
        m_HasPointer = true;
        ++m_NextPointer;
    }
    for (size_t i = 0; i < m_ButtonCount; ++i) {
        if (m_Values[i] != 0.0f) {
            feed.PressButton(m_Names[i]);
        }
    }
    for (size_t i = m_ButtonCount; i < m_Names.size(); ++i) {
        if (m_Values[i] != 0.0f) {
            feed.AddAxis(m_Names[i], m_Values[i]);
        }
    }
    // Until the first pointer entry is reached nothing is sent, which leaves the pointer to the
    // other sources.
    if (m_HasPointer) {
        feed.SetPointer({m_Pointer.x, m_Pointer.y}, m_Pointer.down);
    }
}

} // namespace engine
