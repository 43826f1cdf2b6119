#pragma once

#include <string_view>

namespace engine {

// A programming error: reported through a replaceable handler. The default
// handler logs and aborts; tests install one that fails the running test.
using AssertHandler = void (*)(std::string_view expression, std::string_view message,
                               std::string_view file, int line);

void SetAssertHandler(AssertHandler handler);
void AssertFailed(std::string_view expression, std::string_view message, std::string_view file,
                  int line);

} // namespace engine

#define PARKOUR_ASSERT(condition, message)                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::engine::AssertFailed(#condition, message, __FILE__, __LINE__);                       \
        }                                                                                          \
    } while (false)
