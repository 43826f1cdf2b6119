/*
 * Derives a per-user folder from the environment, with the password database as fallback for the
 * home, and creates folders on request; naming a path and creating it are separate calls, so the
 * returned folder may not exist yet.
 */
#include "engine/storage/DataDirectory.h"

#include "engine/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') {
        return entry->pw_dir;
    }
    return {};
}

} // namespace

std::string DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/parkour";
    }
    const std::string home = HomeDirectory();
    if (home.empty()) {
        return "./parkour-data";
    }
    return home + "/.local/share/parkour";
}

bool EnsureDirectory(const std::string& path) {
    std::error_code ec;
    // The error code only supplies the log text. Whether the call succeeded is decided by the
    // directory check that follows.
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path)) {
        return true;
    }
    Debug::LogFormat("Cannot create directory {} ({})", path,
                     ec ? ec.message() : "a file is in the way");
    return false;
}

} // namespace engine
