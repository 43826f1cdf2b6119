// Starts the game's window path under a virtual display, renders the demo
// course with the desktop and with the GLES context and checks the pictures.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::string log;
};

// Renders the demo course for 120 frames with the extra arguments; the
// picture is empty when the run or the file failed (the test says so).
Picture Render(const std::string& name, const std::string& extraArgs) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("parkour-smoke-" + std::to_string(::getpid()) + name);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "course.png").string();
    const std::string logPath = (dir / "log.txt").string();
    const std::string command =
        std::string("PARKOUR_NO_SOUND=1 xvfb-run -a -s '-screen 0 1280x720x24' ") + PARKOUR_EXE +
        " --scene demo --frames 120 " + extraArgs + " --screenshot " + shot + " --data-dir " +
        (dir / "data").string() + " > " + logPath + " 2>&1";
    Picture picture;
    const int status = std::system(command.c_str());
    std::ifstream log(logPath);
    picture.log.assign(std::istreambuf_iterator<char>(log), {});
    EXPECT_EQ(status, 0) << picture.log;
    int channels = 0;
    unsigned char* rgba = stbi_load(shot.c_str(), &picture.width, &picture.height, &channels, 4);
    if (rgba != nullptr) {
        picture.rgba.assign(rgba, rgba + static_cast<size_t>(picture.width) * picture.height * 4);
        stbi_image_free(rgba);
    }
    std::filesystem::remove_all(dir);
    return picture;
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
