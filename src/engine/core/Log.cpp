/*
 * Passes each logged line to stderr, the open log file and the live captures, all held in one
 * shared state. Captures add themselves on construction and leave on destruction.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    bool toStderr = true;
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging also works from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

namespace Debug {

void Log(std::string_view line) {
    LogState& state = State();
    if (state.toStderr) {
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (state.file != nullptr) {
        std::fprintf(state.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        // Flushed per line so that the last lines survive an abort, such as the default assertion
        // handler's.
        std::fflush(state.file);
    }
    for (LogCapture* capture : state.captures) {
        capture->m_Lines.emplace_back(line);
    }
}

bool OpenLogFile(const std::string& path) {
    // Closing first means a failed open leaves no log file at all, not the earlier one.
    CloseLogFile();
    State().file = std::fopen(path.c_str(), "a");
    return State().file != nullptr;
}

void CloseLogFile() {
    if (State().file != nullptr) {
        std::fclose(State().file);
        State().file = nullptr;
    }
}

void SetStderrEnabled(bool enabled) {
    State().toStderr = enabled;
}

} // namespace Debug

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::erase(State().captures, this);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

size_t LogCapture::Count(std::string_view fragment) const {
    return static_cast<size_t>(
        std::count_if(m_Lines.begin(), m_Lines.end(),
                      [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

} // namespace engine
