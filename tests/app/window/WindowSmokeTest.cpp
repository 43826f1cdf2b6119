// Starts the game's window path under a virtual display, renders the demo
// course and checks the picture it writes.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

struct Region {
    int x0, y0, x1, y1; // pixels from the top-left corner, end exclusive
};

struct Stats {
    double mean[3] = {0, 0, 0};
    int bright = 0; // near-white pixels
};

Stats Measure(const unsigned char* rgba, int width, Region r) {
    Stats s;
    int count = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const unsigned char* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                s.mean[c] += p[c];
            }
            s.bright += p[0] > 220 && p[1] > 220 && p[2] > 220 ? 1 : 0;
            ++count;
        }
    }
    for (double& m : s.mean) {
        m /= count;
    }
    return s;
}

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

TEST(WindowSmokeTest, CourseRendersWithSkyAndHudText) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed: the window path is not tested here";
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("parkour-smoke-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "course.png").string();
    const std::string command =
        std::string("PARKOUR_NO_SOUND=1 xvfb-run -a -s '-screen 0 1280x720x24' ") + PARKOUR_EXE +
        " --scene demo --frames 120 --screenshot " + shot + " --data-dir " +
        (dir / "data").string() + " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "log.txt");

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* rgba = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(rgba, nullptr) << shot;
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);

    // Neither blank nor uniform: a rendered scene has many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i += 97) {
        const unsigned char* p = rgba + i * 4;
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    EXPECT_GT(colours.size(), 200u);

    // The HUD title (top left) against open sky (top right).
    const Stats hud = Measure(rgba, width, {30, 24, 440, 80});
    const Stats sky = Measure(rgba, width, {1000, 10, 1270, 80});
    double difference = 0;
    for (int c = 0; c < 3; ++c) {
        difference += std::fabs(hud.mean[c] - sky.mean[c]);
    }
    EXPECT_GT(difference, 60.0) << "the HUD region looks like the sky";
    EXPECT_GT(hud.bright, 200) << "no text drawn in the HUD region";
    EXPECT_GT(sky.mean[2], sky.mean[0]) << "the sky is not blue";
    stbi_image_free(rgba);
    std::filesystem::remove_all(dir);
}

} // namespace
