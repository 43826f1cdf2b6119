#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A scripted input run for headless play: entries keyed by frame, each
// changing some buttons, axes or the pointer; a value holds until a later
// entry changes it.
struct InputTimelineEntry {
    int frame = 0;
    std::map<std::string, bool> buttons;
    std::map<std::string, float> axes;
    struct Pointer {
        float x = 0.0f;
        float y = 0.0f;
        bool down = false;
    };
    std::optional<Pointer> pointer;
    // Steps for the runner, which checks and plays them (the engine only
    // keeps them): UI commands, a wait on the game's state, a mark in the
    // state dump, the end of the run.
    std::vector<nlohmann::json> ui;
    nlohmann::json wait; // null: none
    std::string mark;
    bool quit = false;

    bool HasSteps() const { return !ui.empty() || !wait.is_null() || !mark.empty() || quit; }
};

struct InputState {
    std::map<std::string, bool> buttons;
    std::map<std::string, float> axes;
    InputTimelineEntry::Pointer pointer;
};

class InputTimeline {
public:
    // Parses [{"frame": n, "buttons": {...}, "axes": {...}, "pointer": [x, y, down],
    // "ui": [command, ...], "wait": {...}, "mark": "name", "quit": true}, ...].
    // False with a message naming the source and the entry when malformed.
    static bool Parse(const std::string& text, const std::string& source, InputTimeline& out,
                      std::string& error);

    const std::vector<InputTimelineEntry>& Entries() const { return m_Entries; }
    // The state in effect on the given frame (1-based, as Time's frame count).
    InputState StateAt(int frame) const;
    int LastFrame() const { return m_Entries.empty() ? 0 : m_Entries.back().frame; }

private:
    std::vector<InputTimelineEntry> m_Entries;
};

} // namespace engine
