#pragma once

#include "engine/core/Log.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/ScriptedInputDevice.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace app {

// False with a message naming the entry's frame when a step of the
// timeline is malformed: a UI command engine::ui cannot parse, a wait
// with an unknown condition or a value of the wrong kind.
bool CheckTimelineSteps(const engine::InputTimeline& timeline, const std::string& source,
                        std::string& error);

// Plays a timeline's steps beside its inputs, once before each frame.
// When the timeline reaches an entry's frame, the entry's wait (if any)
// must hold before anything of that frame plays; until it does the
// timeline stays where it is (the device is held) and the game runs on.
// Then the entry's UI commands run, its mark records the state and quit
// makes its frame the run's last. A wait gives up after its "timeout" (real seconds,
// default 30), so a peer that never comes cannot hang the run.
class TimelineSteps {
public:
    // log: the run's captured log lines ("log" waits read it); may be null.
    TimelineSteps(const engine::InputTimeline& timeline, engine::ScriptedInputDevice& device,
                  const engine::LogCapture* log);

    enum class Next { Play, Hold, Quit, GaveUp };
    Next BeforeFrame();

    // {"mark": name, "frame": n, ...the state dump without keys and log}.
    const nlohmann::json& Marks() const { return m_Marks; }
    // What the timeline waits for now, or empty.
    std::string Waiting() const;

private:
    bool Holds(const nlohmann::json& wait) const;
    void RunSteps(const engine::InputTimelineEntry& entry);

    std::vector<const engine::InputTimelineEntry*> m_Entries;
    engine::ScriptedInputDevice& m_Device;
    const engine::LogCapture* m_Log;
    size_t m_Next = 0;
    bool m_Waiting = false;
    size_t m_WaitingOn = 0;
    std::chrono::steady_clock::time_point m_WaitSince;
    nlohmann::json m_Marks = nlohmann::json::array();
};

} // namespace app
