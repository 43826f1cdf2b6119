/*
 * Builds small wave files in memory to check what app::ParseWave accepts and how it converts
 * samples, and flips a tiny picture with app::FlipRows. Each wave case carries a whole file as a
 * byte string beside the expected result, so another format needs just another table row.
 */
#include "app/audio/WaveFile.h"
#include "app/gl/Screenshot.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A minimal wave file: RIFF header, fmt chunk, data chunk.
std::string Wave(uint16_t format, uint16_t channels, uint16_t bits, const std::string& samples) {
    // Wave files store the low byte first: 22050 is 0x5622 and becomes the bytes 22 56.
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    auto u32 = [&](uint32_t v) { return u16(uint16_t(v & 0xffff)) + u16(uint16_t(v >> 16)); };
    const uint32_t rate = 22050;
    std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                      u16(uint16_t(channels * bits / 8)) + u16(bits);
    std::string body = "WAVEfmt " + u32(uint32_t(fmt.size())) + fmt + "data" +
                       u32(uint32_t(samples.size())) + samples;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

struct WaveCase {
    std::string name;
    std::string bytes;
    bool ok;
    size_t samples;
    int16_t first;
};

class WaveTest : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveTest, ParsesPcmAndRejectsTheRest) {
    app::WaveData data;
    std::string error;
    ASSERT_EQ(app::ParseWave(GetParam().bytes, data, error), GetParam().ok) << error;
    if (GetParam().ok) {
        EXPECT_EQ(data.samples.size(), GetParam().samples);
        if (GetParam().samples > 0) {
            EXPECT_EQ(data.samples[0], GetParam().first);
        }
        EXPECT_EQ(data.sampleRate, 22050);
    } else {
        EXPECT_FALSE(error.empty());
    }
}

// The strings holding zero bytes need an explicit length, or they would end at the first zero.
// Bytes 00 80 are 0x8000, so -32768; the 8-bit value 255 is centred on 128 and scaled, giving 127
// * 256. Stereo counts both channels: four samples. The headers take 44 bytes, so cutting at 45
// leaves half a 16-bit sample, which counts as none.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveTest,
    testing::Values(WaveCase{"pcm16_mono", Wave(1, 1, 16, std::string("\x00\x80\xff\x7f", 4)), true,
                             2, -32768},
                    WaveCase{"pcm8_stereo", Wave(1, 2, 8, std::string("\xff\x00\x80\x80", 4)), true,
                             4, 127 * 256},
                    // The data chunk claims more than the file holds: the rest is read.
                    WaveCase{"truncated_data", Wave(1, 1, 16, "ab").substr(0, 45), true, 0, 0},
                    WaveCase{"float_samples", Wave(3, 1, 32, std::string(8, '\0')), false, 0, 0},
                    WaveCase{"five_channels", Wave(1, 5, 16, std::string(10, '\0')), false, 0, 0},
                    WaveCase{"not_riff", "OggS and more bytes", false, 0, 0},
                    WaveCase{"header_only", "RIFF\x04\x00\x00\x00WAVE", false, 0, 0}),
    testing_support::CaseName<WaveCase>);

// Every byte holds its row's number, so the order of the rows shows. A row is 2 pixels of 4 bytes,
// so byte 8 starts the middle row, which stays in place.
TEST(PictureTest, FlipRowsPutsTheBottomRowFirst) {
    app::Image image;
    image.width = 2;
    image.height = 3;
    for (uint8_t row = 0; row < 3; ++row) {
        for (int i = 0; i < 8; ++i) {
            image.rgba.push_back(row);
        }
    }
    app::FlipRows(image);
    EXPECT_EQ(image.rgba.front(), 2);
    EXPECT_EQ(image.rgba[8], 1);
    EXPECT_EQ(image.rgba.back(), 0);
}

} // namespace
