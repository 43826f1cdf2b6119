#pragma once

#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"

#include <string>
#include <vector>

namespace engine {

// Plays an input timeline as a device: on frame n (Time's frame count) the
// state of the timeline's entries up to n is fed. The timeline is flattened
// once, so playing allocates nothing.
class ScriptedInputDevice final : public InputSource {
public:
    explicit ScriptedInputDevice(const InputTimeline& timeline);

    void Feed(InputFeed& feed) override;
    // The timeline stays on its frame for one more frame (a step of the
    // runner waits): later entries play that much later.
    void Hold() { ++m_Held; }
    // The timeline frame the next Feed plays (1-based, as Time's frame count).
    int NextFrame() const;

private:
    struct Change {
        int frame = 0;
        int slot = 0;
        float value = 0.0f; // 0/1 for buttons
    };
    // Slots: buttons first, then axes, in order of first appearance.
    std::vector<std::string> m_Names;
    size_t m_ButtonCount = 0;
    std::vector<Change> m_Changes;
    std::vector<float> m_Values;
    struct PointerChange {
        int frame = 0;
        InputTimelineEntry::Pointer pointer;
    };
    std::vector<PointerChange> m_PointerChanges;
    InputTimelineEntry::Pointer m_Pointer;
    bool m_HasPointer = false;
    size_t m_Next = 0;
    size_t m_NextPointer = 0;
    int m_LastFrame = -1;
    int m_Held = 0;
};

} // namespace engine
