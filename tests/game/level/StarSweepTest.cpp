#include "LevelFixture.h"

#include "game/core/TimeText.h"
#include "game/menu/LevelCatalogue.h"
#include "game/parkour/ParkourTypes.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace level_test {
namespace {

// Finish times where the results window and the card may differ, each with
// its reason in docs/levels.md: the card's rules light a star the level's
// limits cannot match there. Level, and first and last tenth of a second.
struct KnownDisagreement {
    std::string_view level;
    int from = 0;
    int to = 0;
};
constexpr std::array<KnownDisagreement, 9> kKnownDisagreements = {{
    // "Roof": on a whole minute the card's "s <= 0" shows two stars.
    {"Roof", 0, 0},
    {"Roof", 600, 600},
    {"Roof", 2400, 2400},
    {"Roof", 3000, 3000},
    // "Office": "m >= 1 and s >= 45" shows two stars again late in a minute.
    {"Office", 2250, 2399},
    {"Office", 2850, 2999},
    // "Streets": "m >= 1 and s >= 40" does the same from the third minute.
    {"Streets", 1600, 1799},
    {"Streets", 2200, 2399},
    {"Streets", 2800, 2999},
}};

bool Known(std::string_view level, int tenths) {
    return std::any_of(kKnownDisagreements.begin(), kKnownDisagreements.end(),
                       [&](const KnownDisagreement& known) {
                           return known.level == level && tenths >= known.from &&
                                  tenths <= known.to;
                       });
}

int Count(game::StarsLit lit) {
    switch (lit) {
    case game::StarsLit::None:
        return 0;
    case game::StarsLit::One:
        return 1;
    case game::StarsLit::Two:
        return 2;
    case game::StarsLit::All:
        return 3;
    }
    return 0;
}

class StarSweep : public ::testing::Test {
protected:
    StarSweep() { engine::PlayerPrefs::Use(store.get()); }
    ~StarSweep() override {
        engine::SceneManager::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
};

// Every timed level that has a scene: finish times from 0:00 to 5:00 in
// tenths give the same stars in the results window as on the menu card
// wherever the card lights any, and the extra star's stored time lights one
// more star on the card than the run earned.
TEST_F(StarSweep, ResultsWindowAndCardAgree) {
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    framework::Scheduler scheduler;
    app::RegisterAllTypes();
    game::RegisterParkourTypes();
    engine::SceneManager::LoadBuildList();
    int levels = 0;
    for (const game::CatalogueLevel& level : game::kCatalogue) {
        if (level.timeSlot == 0 || level.key == "Delivery") {
            continue; // untimed, or timed by its own countdown
        }
        const std::string scene = engine::SceneManager::SceneNameAt(level.card);
        if (!std::filesystem::exists(std::string(PARKOUR_SOURCE_DIR) + "/content/scenes/" + scene +
                                     ".json")) {
            continue; // not built yet: its card stays locked
        }
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene)) << scene;
        GameObject* holder = GameObject::Find("/GameManager");
        ASSERT_NE(holder, nullptr) << scene;
        const game::GameManager* manager = holder->GetComponent<game::GameManager>();
        ASSERT_NE(manager, nullptr) << scene;
        ++levels;
        int disagreements = 0;
        for (int tenths = 0; tenths <= 3000; ++tenths) {
            const game::TimeParts t = game::SplitTime(static_cast<float>(tenths) / 10.0f);
            const int card = Count(game::RateLevel(level.key, 1, t.minutes, t.seconds).lit);
            const int window = manager->EvaluateStars(t.minutes, t.seconds);
            if (card == 0 || card == window || Known(level.key, tenths)) {
                continue;
            }
            if (++disagreements <= 5) {
                ADD_FAILURE() << level.key << " at " << t.minutes << ":" << t.seconds << " window "
                              << window << " card " << card;
            }
        }
        EXPECT_EQ(disagreements, 0) << level.key;
        // The extra star after two stars stores the third limit; after one,
        // the second limit's whole minutes, which light at least two ("Streets"
        // has no whole minute showing exactly two: it lights all).
        const auto& minute = manager->levelMinute;
        const auto& second = manager->levelSecond;
        ASSERT_EQ(minute.size(), 3u) << level.key;
        ASSERT_EQ(second.size(), 3u) << level.key;
        EXPECT_EQ(Count(game::RateLevel(level.key, 1, minute[2], second[2]).lit), 3) << level.key;
        EXPECT_GE(Count(game::RateLevel(level.key, 1, minute[1], 0.0f).lit), 2) << level.key;
    }
    EXPECT_GE(levels, 1);
}

} // namespace
} // namespace level_test
