/*
 * Turns a clip name into a cached AudioClip, of whose sound data only the length is worked out.
 * Find looks in the cache, then checks the name, reads the wave file and lets WaveLength get the
 * seconds from its chunks. Register puts clips into the same cache without a file. The cache owns
 * the clips, so the pointers handed out stay good until ClearCache.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

// Little-endian, built from the top byte down; the caller makes sure four bytes exist at that
// offset.
uint32_t ReadU32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    }
    return v;
}

// Length of a RIFF/WAVE file from its fmt and data chunks; negative when the
// file is not one.
float WaveLength(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return -1.0f;
    }
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = ReadU32(bytes, at + 4);
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= bytes.size()) {
            byteRate = ReadU32(bytes, at + 8 + 8);
        } else if (id == "data") {
            // The fmt chunk has to come before data: without a byte rate there is nothing to
            // divide by.
            if (byteRate == 0) {
                return -1.0f;
            }
            // A size field larger than the file is cut to the bytes present. 176,400 bytes at
            // 88,200 per second give 2 seconds.
            const size_t available = bytes.size() - (at + 8);
            const size_t dataSize = size < available ? size : available;
            return static_cast<float>(static_cast<double>(dataSize) / byteRate);
        }
        // Chunks are padded to an even length: size 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    return -1.0f;
}
} // namespace

const AudioClip* AudioClip::Find(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) {
        return it->second.get();
    }
    std::unique_ptr<AudioClip> clip;
    if (!ContentPaths::IsSafeName(name)) {
        Debug::LogFormat("audio clip '{}': not a clip name", name);
    } else {
        const std::string path = ContentPaths::Resolve("audio/" + std::string(name) + ".wav");
        std::string bytes;
        if (!ReadTextFile(path, bytes)) {
            Debug::LogFormat("{}: cannot read the audio clip", path);
        } else if (const float length = WaveLength(bytes); length < 0.0f) {
            Debug::LogFormat("{}: not a PCM wave file", path);
        } else {
            clip = std::make_unique<AudioClip>(AudioClip{std::string(name), path, length});
        }
    }
    const AudioClip* result = clip.get();
    cache.emplace(std::string(name), std::move(clip)); // misses are remembered too
    return result;
}

const AudioClip* AudioClip::Register(std::string_view name, float length) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end() && it->second != nullptr) {
        // Updated in place: sources that resolved it keep a valid clip.
        it->second->path.clear();
        it->second->length = length;
        return it->second.get();
    }
    auto clip = std::make_unique<AudioClip>(AudioClip{std::string(name), std::string(), length});
    const AudioClip* result = clip.get();
    // Replaces a remembered miss, which emplace would leave as null.
    Cache()[std::string(name)] = std::move(clip);
    return result;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

} // namespace engine
