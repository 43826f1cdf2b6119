/*
 * Finds the content folder once, on first use, and builds content paths from it. Every later
 * Root() or Resolve() reads the same stored string, which SetRoot can replace.
 */
#include "engine/scene/ContentPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The environment is read only when the static is initialised, so changing the variable later has
// no effect. An empty value counts as unset.
std::string& RootStorage() {
    static std::string root = [] {
        if (const char* env = std::getenv("PARKOUR_CONTENT"); env != nullptr && *env != '\0') {
            return std::string(env);
        }
        std::error_code ec;
        // If the link cannot be read, the error code overload gives an empty path instead of
        // throwing, and Locate then skips the executable's folders.
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        return ContentPaths::Locate(self, cwd);
    }();
    return root;
}

} // namespace

std::string ContentPaths::Locate(const std::filesystem::path& executable,
                                 const std::filesystem::path& workingDirectory) {
    // Beside the executable first, so a stray "content" folder in the
    // working directory cannot stand in for the game's own.
    std::error_code ec;
    if (!executable.empty()) {
        // For /opt/game/bin/app this tries /opt/game/bin, /opt/game and /opt, and stops before the
        // file system root.
        for (auto dir = executable.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "content", ec)) {
                return (dir / "content").lexically_normal().string();
            }
        }
    }
    for (const char* candidate : {"content", "../content", "../../content"}) {
        const std::filesystem::path path = workingDirectory / candidate;
        if (std::filesystem::is_directory(path, ec)) {
            return path.lexically_normal().string();
        }
    }
    // Nothing was found, so the result names a folder that may not exist; callers notice when they
    // open a file in it.
    return (workingDirectory / "content").lexically_normal().string();
}

const std::string& ContentPaths::Root() {
    return RootStorage();
}

void ContentPaths::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}

std::string ContentPaths::Resolve(std::string_view relative) {
    return Root() + "/" + std::string(relative);
}

bool ContentPaths::IsSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') {
            return false;
        }
    }
    // This also refuses dots inside a name, such as "a..b".
    return name.find("..") == std::string_view::npos;
}

// If the file cannot be opened, out keeps its old value. Binary mode leaves line endings as they
// are.
bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    out = buffer.str();
    return !file.bad();
}

} // namespace engine
