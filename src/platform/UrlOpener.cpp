/*
 * Checks a link, then records it or starts xdg-open with it, depending on g_Mode. Open runs
 * IsAllowed before it looks at the mode, so both modes refuse the same links. In System mode the
 * program is looked up on PATH and Spawn passes it the link as a single argument.
 */
#include "platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

UrlOpener::Mode g_Mode = UrlOpener::Mode::Record;

std::vector<std::string>& RecordedList() {
    static std::vector<std::string> list;
    return list;
}

// Only a is folded, so b must already be lower case: "HTTP" matches "http", but not the other way
// round. Folding covers ASCII letters alone and ignores the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

// The opener's full path from PATH, resolved before fork so the child only
// calls exec.
std::string FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // The last entry has no colon after it, so the rest becomes empty and the loop ends. For
        // "/a::/b" the entries tried are /a and /b; the empty one is skipped.
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (dir.empty()) {
            continue;
        }
        std::string candidate = std::string(dir) + "/" + std::string(program);
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Double fork: the opener is adopted by init, so no child is left to reap.
bool Spawn(const std::string& program, const std::string& argument) {
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            char* const argv[] = {const_cast<char*>("xdg-open"),
                                  const_cast<char*>(argument.c_str()), nullptr};
            execv(program.c_str(), argv);
            // Reached only if execv fails. _exit leaves out the exit handlers and the stdio
            // buffers copied from the parent, which would otherwise be flushed twice.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is retried. It is the middle child that is awaited,
    // not the opener, so the game does not stop while the opener runs.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void UrlOpener::SetMode(Mode mode) {
    g_Mode = mode;
}

UrlOpener::Mode UrlOpener::GetMode() {
    return g_Mode;
}

bool UrlOpener::IsAllowed(std::string_view url) {
    for (char c : url) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and count
        // as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 1);
    if (EqualsIgnoreCase(scheme, "http") || EqualsIgnoreCase(scheme, "https")) {
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    }
    if (EqualsIgnoreCase(scheme, "mailto")) {
        return !rest.empty();
    }
    return false;
}

UrlOpener::Result UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        engine::Debug::Log("refused to open a link that is not http, https or mailto");
        return Result::Rejected;
    }
    if (g_Mode == Mode::Record) {
        RecordedList().emplace_back(url);
        return Result::Recorded;
    }
    const std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        engine::Debug::Log("cannot open a link: xdg-open is not installed");
        return Result::Failed;
    }
    if (!Spawn(opener, std::string(url))) {
        engine::Debug::Log("cannot open a link: xdg-open could not be started");
        return Result::Failed;
    }
    return Result::Started;
}

const std::vector<std::string>& UrlOpener::Recorded() {
    return RecordedList();
}

void UrlOpener::ClearRecorded() {
    RecordedList().clear();
}

} // namespace platform
