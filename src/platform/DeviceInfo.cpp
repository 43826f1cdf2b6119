/*
 * Builds the device model and operating system names from files under /sys, /etc and /usr/lib,
 * with uname filling in what they lack. Each source may be missing: the readers fall back step by
 * step to a fixed "unknown" text, so callers get a non-empty name. The os-release parser works on
 * text alone and needs no file.
 */
#include "platform/DeviceInfo.h"

#include "engine/scene/ContentPaths.h"

#include <map>
#include <sys/utsname.h>

namespace platform {
namespace {

// Returns a view into the caller's text, so the result must not outlive it.
std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Unquote(std::string_view value) {
    value = Trim(value);
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        std::string out;
        for (size_t i = 0; i < value.size(); ++i) {
            // Single quotes take everything literally; double quotes allow escapes.
            if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) {
                // Skips the backslash so that the next character is taken as it is: "a\"b" gives
                // a"b. A backslash in last place has nothing to escape and is kept.
                ++i;
            }
            out.push_back(value[i]);
        }
        return out;
    }
    return std::string(value);
}

std::string ReadFirstLine(const std::string& path) {
    std::string text;
    if (!engine::ReadTextFile(path, text)) {
        return {};
    }
    // The temporary substring lives until the end of this statement, long enough for the trimmed
    // view to be copied. Without a newline, find gives npos and the whole text is used.
    return std::string(Trim(text.substr(0, text.find('\n'))));
}

std::string ReadModel() {
    const std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty()) {
        // Some product names already begin with the vendor: vendor "X" with product "X 100" gives
        // "X 100", not "X X 100".
        if (vendor.empty() || product.starts_with(vendor)) {
            return product;
        }
        return vendor + " " + product;
    }
    utsname name{};
    if (uname(&name) == 0) {
        return name.machine;
    }
    return "unknown device";
}

std::string ReadOperatingSystem() {
    std::string text;
    std::string distribution;
    // The second path is tried only when the first cannot be read, not when the first lacks a
    // usable name.
    if (engine::ReadTextFile("/etc/os-release", text) ||
        engine::ReadTextFile("/usr/lib/os-release", text)) {
        distribution = ParseOsReleaseName(text);
    }
    std::string kernel;
    utsname name{};
    if (uname(&name) == 0) {
        kernel = std::string(name.sysname) + " " + name.release;
    }
    if (distribution.empty()) {
        return kernel.empty() ? std::string("unknown system") : kernel;
    }
    return kernel.empty() ? distribution : distribution + ", " + kernel;
}

} // namespace

std::string ParseOsReleaseName(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line needs its own case: npos + 1 wraps to 0, which would hand back the same
        // text and loop forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        // Splitting at the first '=' lets a value contain more of them. When a key is repeated,
        // the last line wins.
        values[std::string(Trim(line.substr(0, equals)))] = Unquote(line.substr(equals + 1));
    }
    // An empty value counts as missing here and below, so NAME=Foo with VERSION=1 gives "Foo 1",
    // and NAME alone gives "Foo".
    if (const auto pretty = values.find("PRETTY_NAME");
        pretty != values.end() && !pretty->second.empty()) {
        return pretty->second;
    }
    const auto name = values.find("NAME");
    if (name == values.end() || name->second.empty()) {
        return {};
    }
    const auto version = values.find("VERSION");
    if (version == values.end() || version->second.empty()) {
        return name->second;
    }
    return name->second + " " + version->second;
}

const std::string& DeviceInfo::Model() {
    // A function-local static is initialised once, even with several threads calling, and the
    // returned reference stays valid until the program exits.
    static const std::string model = ReadModel();
    return model;
}

const std::string& DeviceInfo::OperatingSystem() {
    static const std::string system = ReadOperatingSystem();
    return system;
}

} // namespace platform
