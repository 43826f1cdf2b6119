/*
 * Sends failed assertions to one handler pointer, which is never null because setting null
 * restores the default.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace engine {
namespace {

void DefaultHandler(std::string_view expression, std::string_view message, std::string_view file,
                    int line) {
    Debug::LogFormat("assertion failed: {} ({}) at {}:{}", expression, message, file, line);
    std::abort();
}

AssertHandler g_Handler = &DefaultHandler;

} // namespace

void SetAssertHandler(AssertHandler handler) {
    g_Handler = handler != nullptr ? handler : &DefaultHandler;
}

void AssertFailed(std::string_view expression, std::string_view message, std::string_view file,
                  int line) {
    // If the handler returns, the code after the failed assertion runs on; the default one ends
    // the process.
    g_Handler(expression, message, file, line);
}

} // namespace engine
