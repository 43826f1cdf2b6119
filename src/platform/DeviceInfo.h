#pragma once

#include <string>
#include <string_view>

namespace platform {

// The device as the feedback mail describes it. Read from the system once,
// then cached.
struct DeviceInfo {
    // e.g. "LENOVO 20XW" from the firmware tables, else the machine type.
    static const std::string& Model();
    // e.g. "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
    static const std::string& OperatingSystem();
};

// The display name in os-release text: PRETTY_NAME, else NAME and VERSION,
// else empty. Values may be bare or quoted with '"' or '\'' and use '\'
// escapes, as the os-release format allows.
std::string ParseOsReleaseName(std::string_view text);

} // namespace platform
