#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// RGBA pixels, top row first (as image files store them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads the current GL framebuffer's width x height pixels (bottom row
// first in GL) into image, top row first.
void ReadFramebuffer(int width, int height, Image& image);
// Turns bottom-first rows into top-first rows, in place.
void FlipRows(Image& image);
// False with a log line when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);

} // namespace app
