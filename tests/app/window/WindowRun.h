#pragma once
// Runs the game's window under a virtual display and reads back its
// screenshot, for the window tests.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace window_test {

inline bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::string log;
    std::string dump; // the --dump-state file, when asked for

    const unsigned char* At(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// Runs the game in the window with args (scene, frames, ...) and takes its
// screenshot; the picture is empty when the run or the file failed (the
// test says so).
inline Picture Render(const std::string& name, const std::string& args, bool dumpState = false) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("parkour-window-" + std::to_string(::getpid()) + name);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    const std::string logPath = (dir / "log.txt").string();
    const std::string dumpPath = (dir / "dump.json").string();
    const std::string command =
        std::string("PARKOUR_NO_SOUND=1 xvfb-run -a -s '-screen 0 1280x720x24' ") + PARKOUR_EXE +
        " " + args + " --screenshot " + shot + " --data-dir " + (dir / "data").string() +
        (dumpState ? " --dump-state " + dumpPath : std::string()) + " > " + logPath + " 2>&1";
    Picture picture;
    const int status = std::system(command.c_str());
    std::ifstream log(logPath);
    picture.log.assign(std::istreambuf_iterator<char>(log), {});
    EXPECT_EQ(status, 0) << picture.log;
    if (dumpState) {
        std::ifstream dump(dumpPath);
        picture.dump.assign(std::istreambuf_iterator<char>(dump), {});
    }
    int channels = 0;
    unsigned char* rgba = stbi_load(shot.c_str(), &picture.width, &picture.height, &channels, 4);
    if (rgba != nullptr) {
        picture.rgba.assign(rgba, rgba + static_cast<size_t>(picture.width) * picture.height * 4);
        stbi_image_free(rgba);
    }
    std::filesystem::remove_all(dir);
    return picture;
}

} // namespace window_test
