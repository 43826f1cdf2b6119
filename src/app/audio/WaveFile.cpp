/*
 * Turns the bytes of a RIFF/WAVE file into 16-bit samples. ParseWave checks the 12-byte header,
 * then walks the chunks in file order until the first data chunk, which ends the walk. The result
 * gathers in a local WaveData and is moved to the caller only on success, so a failure changes
 * nothing but the message.
 */
#include "app/audio/WaveFile.h"

namespace app {

namespace {
// Little-endian, with no bounds check: the caller makes sure at + 4 bytes exist. The uint8_t casts
// keep bytes from 0x80 up from sign-extending over the others.
uint32_t Read32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
uint16_t Read16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1])
                                                                   << 8);
}
} // namespace

bool ParseWave(const std::string& bytes, WaveData& out, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int format = 0;
    int bits = 0;
    WaveData data;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Read32(bytes, at + 4);
        const size_t body = at + 8;
        if (bytes.compare(at, 4, "fmt ") == 0) {
            if (size < 16 || body + 16 > bytes.size()) {
                error = "truncated format chunk";
                return false;
            }
            format = Read16(bytes, body);
            data.channels = Read16(bytes, body + 2);
            data.sampleRate = static_cast<int>(Read32(bytes, body + 4));
            bits = Read16(bytes, body + 14);
        } else if (bytes.compare(at, 4, "data") == 0) {
            // format is still 0 when no format chunk came first, so that order is rejected here
            // too.
            if (format != 1 || (bits != 8 && bits != 16) || data.channels < 1 ||
                data.channels > 2 || data.sampleRate <= 0) {
                error = "only 8- or 16-bit PCM, mono or stereo, is supported";
                return false;
            }
            const size_t available = bytes.size() - body;
            // A stated size that runs past the end is cut to the bytes present.
            const size_t length = size < available ? size : available;
            if (bits == 16) {
                data.samples.resize(length / 2);
                for (size_t i = 0; i < data.samples.size(); ++i) {
                    data.samples[i] = static_cast<int16_t>(Read16(bytes, body + i * 2));
                }
            } else {
                data.samples.resize(length);
                for (size_t i = 0; i < length; ++i) {
                    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0, 255
                    // becomes 32512.
                    data.samples[i] = static_cast<int16_t>(
                        (static_cast<int>(static_cast<uint8_t>(bytes[body + i])) - 128) * 256);
                }
            }
            out = std::move(data);
            return true;
        }
        // Chunks are padded to an even length: a size of 5 advances 6 bytes past the body.
        at = body + size + (size & 1u);
    }
    error = "no sample data";
    return false;
}

} // namespace app
