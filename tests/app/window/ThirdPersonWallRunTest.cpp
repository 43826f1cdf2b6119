// The player in third person in the middle of a wall run, in the window: the
// body is drawn against the wall. The same run with the body switched off
// tells the body's pixels from the scene's.
#include "WindowRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;
using window_test::Picture;

// A run-up floor ending in a pit beside a long green wall on the right; the
// player starts turned 25 degrees towards it.
json Scene(const json& player) {
    const auto box = [](const char* name, json position, json size, json colour) {
        return json{{"name", name},
                    {"position", position},
                    {"components",
                     {{{"type", "BoxCollider"}, {"size", size}},
                      {{"type", "MeshRenderer"},
                       {"shape", "Box"},
                       {"size", size},
                       {"material", {{"color", colour}}}}}}};
    };
    return json{{"objects",
                 {box("Floor", {0, -0.5, 2}, {10, 1, 16}, {0.45, 0.45, 0.47}),
                  box("Pit", {0, -20.5, 40}, {10, 1, 80}, {0.3, 0.2, 0.2}),
                  box("Wall", {3, -2, 35}, {1, 20, 70}, {0.3, 0.6, 0.35}), player}}};
}

// The shipped player template, in third person, with or without its body.
json Player(bool bodyShown) {
    std::ifstream file("content/templates/parkour-player.json");
    json player = json::parse(file, nullptr, false);
    if (player.is_discarded()) {
        ADD_FAILURE() << "content/templates/parkour-player.json does not parse";
        return json::object();
    }
    bool found = false;
    for (json& child : player["children"]) {
        if (child.value("name", "") == "Body") {
            child["active"] = bodyShown;
            found = true;
        }
    }
    EXPECT_TRUE(found) << "the player template has no Body";
    player["position"] = {0.5, 0, 0};
    player["rotation"] = {0, 25, 0};
    player["overrides"] = {{{"type", "FirstPersonCamera"},
                            {"path", "FPCamera"},
                            {"fields", {{"FirstPerson", false}}}}};
    return player;
}

// Runs forward from frame 20; by frame 100 the player is over the pit on
// the wall.
Picture RenderWallRun(const std::string& name, bool bodyShown) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("parkour-wallrun-" + std::to_string(::getpid()) + name);
    std::filesystem::create_directories(dir);
    const std::string scene = (dir / "scene.json").string();
    const std::string timeline = (dir / "timeline.json").string();
    std::ofstream(scene) << Scene(Player(bodyShown)).dump();
    std::ofstream(timeline)
        << R"([{"frame": 20, "axes": {"Vertical": 1}, "buttons": {"Run": true}}])";
    Picture picture = window_test::Render(
        name, "--scene " + scene + " --input " + timeline + " --frames 100", true);
    std::filesystem::remove_all(dir);
    return picture;
}

// The runner's hoodie: a saturated dark blue, unlike the light sky.
bool Hoodie(const unsigned char* p) {
    return p[2] > 60 && p[2] > 1.6 * p[0] && p[2] > 1.2 * p[1] && p[0] < 90;
}

bool Wall(const unsigned char* p) {
    return p[1] > 1.4 * p[0] && p[1] > 1.3 * p[2];
}

struct Counts {
    int hoodie = 0;       // in the body's region
    int hoodieByWall = 0; // of those, with the wall within 40 pixels to the right
    int wall = 0;         // wall pixels in the right half
};

// The body is expected below the middle, just left of the wall's edge.
Counts Count(const Picture& picture) {
    Counts c;
    for (int y = 300; y < 720; ++y) {
        for (int x = 400; x < 900; ++x) {
            if (!Hoodie(picture.At(x, y))) {
                continue;
            }
            ++c.hoodie;
            for (int dx = 1; dx <= 40 && x + dx < picture.width; ++dx) {
                if (Wall(picture.At(x + dx, y))) {
                    ++c.hoodieByWall;
                    break;
                }
            }
        }
    }
    for (int y = 0; y < 720; y += 4) {
        for (int x = 640; x < 1280; x += 4) {
            c.wall += Wall(picture.At(x, y)) ? 1 : 0;
        }
    }
    return c;
}

TEST(ThirdPersonWallRunTest, BodyShowsAgainstTheWall) {
    if (!window_test::HaveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed: the window path is not tested here";
    }
    const Picture shown = RenderWallRun("shown", true);
    ASSERT_EQ(shown.width, 1280) << shown.log;
    ASSERT_EQ(shown.height, 720);
    const json dump = json::parse(shown.dump, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << shown.dump;
    EXPECT_NE(dump["player"]["activities"].dump().find("\"WallRun\""), std::string::npos)
        << "not wall running at the screenshot: " << dump["player"].dump();

    const Picture hidden = RenderWallRun("hidden", false);
    ASSERT_EQ(hidden.width, 1280) << hidden.log;
    const Counts with = Count(shown);
    const Counts without = Count(hidden);
    EXPECT_GT(with.wall, 5000) << "the wall fills the right of the picture";
    EXPECT_GT(without.wall, 5000);
    EXPECT_GT(with.hoodie, 3000) << "the runner's hoodie in the body's region";
    EXPECT_LT(without.hoodie, 100) << "hoodie-blue without the body: the test sees the scene";
    EXPECT_GT(with.hoodieByWall, 1000) << "the body is not against the wall";
}

} // namespace
