/*
 * Gives the platform tests paths into the source tree, a way to run the Python reference script,
 * and two scope guards: a temporary directory and a redirected content root. When both guards are
 * used, declare the directory first, so the root is restored before the folder disappears.
 */
#pragma once

#include "engine/scene/ContentPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace platform_test {

inline std::string SourcePath(const std::string& relative) {
    return std::string(PARKOUR_SOURCE_DIR) + "/" + relative;
}

// Runs tests/platform/reference.py with a command and files (paths without
// single quotes); false when python3 could not run it.
inline bool RunReference(const std::string& command, const std::vector<std::string>& paths,
                         std::string& out) {
    std::string line = "python3 '" + SourcePath("tests/platform/reference.py") + "' " + command;
    for (const std::string& path : paths) {
        line += " '" + path + "'";
    }
    // popen succeeds even without python3, as the shell starts first; that failure appears in the
    // exit status pclose returns.
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    out.clear();
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        // Appends by count, so zero bytes in the output survive.
        out.append(buffer.data(), read);
    }
    return pclose(pipe) == 0;
}

// A fresh directory, removed at the end.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "parkour-platform-XXXXXX").string();
        // mkdtemp replaces the X characters in place. On failure the path stays empty, which
        // callers check.
        if (mkdtemp(pattern.data()) != nullptr) {
            m_Path = pattern;
        }
    }
    ~TempDirectory() {
        std::error_code ec;
        // The error_code overload reports failure without throwing from the destructor.
        std::filesystem::remove_all(m_Path, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return m_Path; }
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = std::filesystem::path(m_Path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::string m_Path;
};

// Points content lookups at another folder while alive.
class ScopedContentRoot {
public:
    // Saves the old root before the body replaces it, so nested scopes unwind correctly.
    explicit ScopedContentRoot(std::string root) : m_Previous(engine::ContentPaths::Root()) {
        engine::ContentPaths::SetRoot(std::move(root));
    }
    ~ScopedContentRoot() { engine::ContentPaths::SetRoot(m_Previous); }
    ScopedContentRoot(const ScopedContentRoot&) = delete;
    ScopedContentRoot& operator=(const ScopedContentRoot&) = delete;

private:
    std::string m_Previous;
};

} // namespace platform_test
