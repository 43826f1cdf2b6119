#pragma once

#include "app/run/KeyBindingsFile.h"

#include <map>
#include <string>
#include <vector>

namespace app {

// Writes what a player plays as an input timeline the headless runner and
// the tests replay: after each frame the named buttons, axes and the
// pointer are read back from the input layer, and an entry is kept for
// each frame where something changed. Only runs with --record-input use
// it, so its per-frame allocation never reaches a normal run.
class InputRecorder {
public:
    // Every button and axis the bindings feed (touch buttons feed the same
    // names), plus the pointer.
    explicit InputRecorder(const KeyBindings& bindings);
    InputRecorder(std::vector<std::string> buttons, std::vector<std::string> axes);

    // After the frame of this number (Time's frame count) ran.
    void Sample(int frame);
    // The timeline as JSON, or false with a message naming the file.
    bool Write(const std::string& path, std::string& error) const;
    std::string ToJson() const;

private:
    struct Entry {
        int frame = 0;
        std::map<std::string, bool> buttons;
        std::map<std::string, float> axes;
        bool hasPointer = false;
        float pointer[3] = {0, 0, 0};
    };
    std::vector<std::string> m_Buttons;
    std::vector<std::string> m_Axes;
    std::map<std::string, bool> m_LastButtons;
    std::map<std::string, float> m_LastAxes;
    float m_LastPointer[3] = {0, 0, 0};
    std::vector<Entry> m_Entries;
};

} // namespace app
