/*
 * Copies the current framebuffer into an Image and saves an Image as a PNG. The pixels arrive
 * bottom row first and are flipped at once, so the picture handed on is already in the order the
 * PNG writer expects.
 */
#include "app/gl/Screenshot.h"

#include "app/gl/GlApi.h"
#include "engine/core/Log.h"

#include <stb_image_write.h>

#include <algorithm>

namespace app {

void ReadFramebuffer(int width, int height, Image& image) {
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows must arrive without padding to fit the buffer: under an alignment of 8 set elsewhere, a
    // 3 pixel row would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    FlipRows(image);
}

void FlipRows(Image& image) {
    const size_t row = static_cast<size_t>(image.width) * 4;
    // A height of 5 swaps rows 0 and 4, then 1 and 3, and leaves row 2 in place.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        auto a = image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(top) * row);
        auto b =
            image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(bottom) * row);
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(row), b);
    }
}

bool WritePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        engine::Debug::LogFormat("{}: no picture to write", path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0) {
        engine::Debug::LogFormat("{}: cannot write the screenshot", path);
        return false;
    }
    return true;
}

} // namespace app
