/*
 * Gives storage tests a private directory on disk and whole-file byte access, so a test can write
 * a store, damage its raw bytes and open it again. SetUp makes the directory before the test body
 * and TearDown deletes it with its contents.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace storage_test {

// A fresh directory per test, removed afterwards.
class TempDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "parkour-storage-XXXXXX").string();
        // mkdtemp replaces the six X characters inside pattern itself, so the final name exists
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Directory = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(m_Directory, ec);
    }

    std::string PathOf(const std::string& name) const { return m_Directory + "/" + name; }
    const std::string& Directory() const { return m_Directory; }

private:
    std::string m_Directory;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace storage_test
