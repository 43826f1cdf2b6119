#include "engine/scene/ContentPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::string& RootStorage() {
    static std::string root = [] {
        if (const char* env = std::getenv("PARKOUR_CONTENT"); env != nullptr && *env != '\0') {
            return std::string(env);
        }
        std::error_code ec;
        for (const char* candidate : {"content", "../content", "../../content"}) {
            if (std::filesystem::is_directory(candidate, ec)) {
                return std::filesystem::absolute(candidate, ec).lexically_normal().string();
            }
        }
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            for (auto dir = self.parent_path(); !dir.empty() && dir != dir.root_path();
                 dir = dir.parent_path()) {
                if (std::filesystem::is_directory(dir / "content", ec)) {
                    return (dir / "content").string();
                }
            }
        }
        return std::string("content");
    }();
    return root;
}

} // namespace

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
    return name.find("..") == std::string_view::npos;
}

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
