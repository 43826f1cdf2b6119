#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Opens web addresses and mail links. Only http, https and mailto links are
// accepted. In Record mode (headless runs and tests, the default) a request
// is kept in a list instead; in System mode it goes to the desktop's opener
// (xdg-open), started directly without a shell. Main thread only.
class UrlOpener {
public:
    enum class Mode { Record, System };
    enum class Result { Recorded, Started, Rejected, Failed };

    static void SetMode(Mode mode);
    static Mode GetMode();

    // Failed: System mode could not start the opener (logged).
    static Result Open(std::string_view url);
    // http://… or https://… with a host part, or mailto: with an address;
    // the scheme in any case; no spaces or control characters.
    static bool IsAllowed(std::string_view url);

    static const std::vector<std::string>& Recorded();
    static void ClearRecorded();
};

} // namespace platform
