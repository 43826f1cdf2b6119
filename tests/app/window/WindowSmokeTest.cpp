// Starts the game's window path under a virtual display, renders the demo
// course with the desktop and with the GLES context and checks the pictures.
#include "WindowRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using window_test::HaveXvfb;
using window_test::Picture;

// The demo course after 120 frames.
Picture Render(const std::string& name, const std::string& extraArgs) {
    return window_test::Render(name, "--scene demo --frames 120 " + extraArgs);
}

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

void ExpectCourseWithSkyAndHud(const Picture& picture) {
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    const unsigned char* rgba = picture.rgba.data();
    const int width = picture.width;

    // Neither blank nor uniform: a rendered scene has many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < static_cast<size_t>(width) * picture.height; i += 97) {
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
}

TEST(WindowSmokeTest, CourseRendersWithSkyAndHudText) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed: the window path is not tested here";
    }
    const Picture desktop = Render("desktop", "");
    ExpectCourseWithSkyAndHud(desktop);
}

// The phone's GL: an OpenGL ES 3.0 context through EGL draws what the
// desktop context draws.
TEST(WindowSmokeTest, GlesContextDrawsTheSamePicture) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed: the window path is not tested here";
    }
    const Picture gles = Render("gles", "--gles");
    EXPECT_NE(gles.log.find("GL: OpenGL ES 3"), std::string::npos) << gles.log;
    ExpectCourseWithSkyAndHud(gles);
    const Picture desktop = Render("desktop", "");
    ASSERT_EQ(desktop.rgba.size(), gles.rgba.size());
    double difference = 0;
    for (size_t i = 0; i < gles.rgba.size(); ++i) {
        difference += std::abs(int(gles.rgba[i]) - int(desktop.rgba[i]));
    }
    EXPECT_LT(difference / static_cast<double>(gles.rgba.size()), 1.0)
        << "mean difference per channel between the GLES and the desktop picture";
}

} // namespace
