#pragma once

#include <string>
#include <string_view>

namespace engine {

// Where content lives: PARKOUR_CONTENT, else the "content" folder found next
// to the working directory or the executable's parent.
class ContentPaths {
public:
    static const std::string& Root();
    static void SetRoot(std::string root);
    // Root() + "/" + relative.
    static std::string Resolve(std::string_view relative);
    // True when name is a plain file name part: no separators, no "..", not empty.
    static bool IsSafeName(std::string_view name);
};

// Reads a whole file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

} // namespace engine
