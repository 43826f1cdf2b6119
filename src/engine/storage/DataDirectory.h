#pragma once

#include <string>

namespace engine {

// The file name of the key-value store inside the data directory.
inline constexpr const char* kKeyValueStoreFileName = "prefs.db";

// $XDG_DATA_HOME/parkour, or ~/.local/share/parkour when that is unset or
// relative (as the XDG rules ask). Without a home directory: ./parkour-data.
std::string DefaultDataDirectory();

// Creates `path` and its parents. True when it exists as a directory
// afterwards; false with one log line naming it otherwise.
bool EnsureDirectory(const std::string& path);

} // namespace engine
