/*
 * Checks how the data directory is chosen from the environment and how it is created on disk. The
 * environment is process-wide state, so a scoped guard changes it and puts it back, which keeps
 * cases and other tests independent.
 */
#include "engine/storage/DataDirectory.h"

#include "StorageFixture.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using DataDirectoryTest = storage_test::TempDirectoryTest;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the setenv or unsetenv below may invalidate the pointer
            // getenv returned.
            m_Old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable was unset, which differs from being set to an empty
        // string.
        if (m_Old) {
            setenv(m_Name, m_Old->c_str(), 1);
        } else {
            unsetenv(m_Name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a pointer, so the name must outlive the guard; the tests pass literals.
    const char* m_Name;
    std::optional<std::string> m_Old;
};

TEST(DefaultDataDirectoryTest, FollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/runner");
    struct Case {
        const char* name;
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"xdg set", "/data/xdg", "/data/xdg/parkour"},
        {"xdg unset", nullptr, "/home/runner/.local/share/parkour"},
        {"xdg empty", "", "/home/runner/.local/share/parkour"},
        {"xdg relative is ignored", "relative/dir", "/home/runner/.local/share/parkour"},
    };
    for (const Case& row : cases) {
        // Rebuilt for each row, so a null value really clears the variable and nothing leaks into
        // the next row.
        ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
        EXPECT_EQ(engine::DefaultDataDirectory(), row.expected) << row.name;
    }
}

TEST_F(DataDirectoryTest, EnsureDirectoryCreatesParentsAndReportsAFileInTheWay) {
    const std::string nested = PathOf("a/b/c");
    EXPECT_TRUE(engine::EnsureDirectory(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(engine::EnsureDirectory(nested)); // already there

    const std::string file = PathOf("file");
    storage_test::WriteBytes(file, "x");
    engine::LogCapture log;
    EXPECT_FALSE(engine::EnsureDirectory(file + "/sub"));
    EXPECT_FALSE(engine::EnsureDirectory(file));
    // Both failures must name the file in the way, whether it blocks a parent or the directory
    // itself.
    EXPECT_EQ(log.Count(file), 2u);
    EXPECT_EQ(storage_test::ReadBytes(file), "x");
}

} // namespace
