#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The debug log: plain lines without levels. Lines go to stderr, to the log
// file once one is opened, and to every capture that is alive.
namespace Debug {

void Log(std::string_view line);

template <typename... Args> void LogFormat(fmt::format_string<Args...> format, Args&&... args) {
    Log(fmt::format(format, std::forward<Args>(args)...));
}

// Opens (appends to) the log file; called once by the app when the data
// directory is known. Returns false when the file cannot be opened.
bool OpenLogFile(const std::string& path);
void CloseLogFile();

// Silences stderr (tests that expect noisy input); captures still see lines.
void SetStderrEnabled(bool enabled);

} // namespace Debug

// Records every line logged while it is alive; for tests and --dump-state.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_Lines; }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear() { m_Lines.clear(); }

private:
    friend void Debug::Log(std::string_view line);
    std::vector<std::string> m_Lines;
};

} // namespace engine
