#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Where content lives: PARKOUR_CONTENT, else the "content" folder beside the
// executable or one of its parents, else one beside the working directory.
class ContentPaths {
public:
    static const std::string& Root();
    static void SetRoot(std::string root);
    // The lookup behind Root(): "content" beside the executable or one of its
    // parents, then in or above the working directory.
    static std::string Locate(const std::filesystem::path& executable,
                              const std::filesystem::path& workingDirectory);
    // Root() + "/" + relative.
    static std::string Resolve(std::string_view relative);
    // True when name is a plain file name part: no separators, no "..", not empty.
    static bool IsSafeName(std::string_view name);
};

// Reads a whole file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

} // namespace engine
