#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The samples of a PCM wave file, as 16-bit values.
struct WaveData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples; // interleaved
};

// Reads 8- or 16-bit PCM, mono or stereo; false for anything else or a
// truncated file (the message says which).
bool ParseWave(const std::string& bytes, WaveData& out, std::string& error);

} // namespace app
