/*
 * Runs the GoogleTest suites with a handler that turns a failed engine assertion into a test
 * failure at the asserting file and line.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

void FailTest(std::string_view expression, std::string_view message, std::string_view file,
              int line) {
    // A string_view need not end in a null, so the path is copied first.
    ADD_FAILURE_AT(std::string(file).c_str(), line)
        << "assertion failed: " << expression << " (" << message << ")";
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::SetAssertHandler(&FailTest);
    return RUN_ALL_TESTS();
}
