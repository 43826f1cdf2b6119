/*
 * Provides the shared ground for level tests: a runtime with physics and a scheduler, preferences
 * kept in memory, and a level put together in code. A test writes its preferences, calls
 * BuildLevel, may adjust the manager or HUD, and then advances time with Frames, whose first frame
 * starts the manager. Pause state, preferences and the random generator are global, so the fixture
 * sets them up or resets them around each test.
 */
#pragma once

#include "app/run/TypeRegistration.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/DamageHandler.h"
#include "framework/GlobalPause.h"
#include "framework/Scheduler.h"
#include "game/level/GameManager.h"
#include "game/level/UIController.h"
#include "game/services/AdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace level_test {

using engine::GameObject;
using engine::Vector3;

// Sixty frames make one second of game time. Physics keeps its own step, so a frame may hold no
// physics step or one.
inline constexpr double kFrame = 1.0 / 60.0;

// Counts deaths instead of dying (a stand-in for the player's handler).
class CountingDamageHandler final : public framework::DamageHandler {
    PARKOUR_COMPONENT(CountingDamageHandler, framework::DamageHandler)

public:
    int deaths = 0;
    // Does not call the base class, so a death has no other effect and repeated deaths add up.
    void Die() override { ++deaths; }
};

// A level built in code: a level manager and a HUD with its windows, on a
// runtime with physics, the scheduler and an in-memory store.
class LevelFixture : public ::testing::Test {
protected:
    // The body runs after the members are built, so the store is ready although it is declared
    // further down. The fixed seed gives each test the same random sequence.
    LevelFixture() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
        engine::Random::InitState(7);
    }
    // The body runs before the members are destroyed, so the preferences let go of the store while
    // it still exists. The pause is lifted so that it cannot reach the next test.
    ~LevelFixture() override {
        framework::GlobalPause::Set(false);
        engine::PlayerPrefs::Use(nullptr);
    }

    static GameObject* Make(const std::string& name, GameObject* parent = nullptr,
                            bool active = true) {
        // Without a parent the object is placed at the root of the scene. Components added after
        // an inactive Make join an object that is already inactive.
        GameObject* object = GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
        object->SetActive(active);
        return object;
    }

    // Call before the first frame: the manager reads the stored keys at start.
    void BuildLevel(const std::string& levelName = "Roof") {
        hudObject = Make("HUD");
        hud = hudObject->AddComponent<game::UIController>();
        controlWindow = Make("Controls", hudObject);
        endWindow = Make("EndWindow", hudObject, false);
        nextButton = Make("Next", endWindow);
        extraStar = Make("ExtraStar", endWindow, false);
        timerLabel = Make("Timer", controlWindow)->AddComponent<engine::ui::Text>();
        endLabel = Make("EndTime", endWindow)->AddComponent<engine::ui::Text>();
        for (int i = 0; i < 3; ++i) {
            auto* star =
                Make("Star" + std::to_string(i), endWindow)->AddComponent<engine::ui::Image>();
            // The stars start in a colour that does not count as earned, so EarnedStars sees just
            // those the HUD has recoloured.
            star->SetColor(kUnearned);
            hud->stars.emplace_back(star);
        }
        hud->playerTimer = timerLabel;
        hud->endTime = endLabel;
        hud->controlWindow = controlWindow;
        hud->endGameWindow = endWindow;
        hud->nextButton = nextButton;
        hud->getExtraStarAd = extraStar;

        managerObject = Make("GameManager");
        manager = managerObject->AddComponent<game::GameManager>();
        manager->levelName = levelName;
        manager->leveltime = "level1time";
        manager->leveltimes = "level1time_s";
        // Minutes and seconds pair up by index: entry 0 is the three-star limit of 1:30 and entry
        // 1 the two-star limit of 3:00.
        manager->levelMinute = {1, 3, 1};
        manager->levelSecond = {30, 0, 30};
        manager->spawnPosition = {0, 1, 0};
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(kFrame);
        }
    }

    // Reads the star images by exact colour, so it checks what is displayed and not a stored
    // count. Needs BuildLevel first, since the HUD pointer is null until then.
    int EarnedStars() const {
        int earned = 0;
        for (const auto& star : hud->stars) {
            earned += star->GetColor() == game::UIController::kEarnedStar ? 1 : 0;
        }
        return earned;
    }

    game::AdManager* AddAdManager() {
        ads = Make("Ads")->AddComponent<game::AdManager>();
        // Sets the static instance directly, so the manager can be reached through it without
        // waiting for a frame.
        game::AdManager::instance = ads;
        return ads;
    }

    static constexpr engine::Color kUnearned{0.3f, 0.3f, 0.3f, 1.0f};

    // Members are destroyed in reverse order: the scheduler and physics go before the runtime, and
    // the store goes last.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    framework::Scheduler scheduler;

    // Filled by BuildLevel and not owned here. A test that destroys these objects must call
    // BuildLevel again before using the pointers.
    GameObject* hudObject = nullptr;
    game::UIController* hud = nullptr;
    GameObject* controlWindow = nullptr;
    GameObject* endWindow = nullptr;
    GameObject* nextButton = nullptr;
    GameObject* extraStar = nullptr;
    engine::ui::Text* timerLabel = nullptr;
    engine::ui::Text* endLabel = nullptr;
    GameObject* managerObject = nullptr;
    game::GameManager* manager = nullptr;
    game::AdManager* ads = nullptr;
};

} // namespace level_test
