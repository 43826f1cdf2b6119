#pragma once

#include <string>
#include <string_view>

namespace engine {

// A sound by name: content/audio/<name>.wav, read once. The silent backend
// needs only its length; the sound backend reads the samples itself.
struct AudioClip {
    std::string name;
    std::string path;
    float length = 0.0f; // seconds at pitch 1

    // Null (with one log line per name) when the file is missing or is not a
    // PCM wave file. Names must be plain content names.
    static const AudioClip* Find(std::string_view name);
    // Makes a clip known without a file (generated sounds, tests).
    static const AudioClip* Register(std::string_view name, float length);
    static void ClearCache();
};

} // namespace engine
