/*
 * Gives each test a running player: a runtime with physics, input and a scheduler, the arena
 * scene, and pointers to the tagged player, its hub and its motor. A test writes held buttons and
 * axis values into the device, and the ticks that follow feed them to the input system.
 */
#pragma once

#include "app/run/TypeRegistration.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerEventHub.h"
#include "framework/Scheduler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace framework_test {

// A device the test holds buttons and axes on.
class TestDevice final : public engine::InputSource {
public:
    // Entries are states, not events: each applies on every feed until the test changes it, so a
    // release is written as false or zero.
    std::map<std::string, bool> buttons;
    std::map<std::string, float> axes;
    void Feed(engine::InputFeed& feed) override {
        for (const auto& [name, held] : buttons) {
            if (held) {
                feed.PressButton(name);
            }
        }
        for (const auto& [name, value] : axes) {
            feed.AddAxis(name, value);
        }
    }
};

// The arena scene with the player template, run like the headless game.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        input.AddSource(&device);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("arena"));
        player = engine::GameObject::FindWithTag("Player");
        // A fatal failure leaves SetUp here, before player is dereferenced, and the test body does
        // not run.
        ASSERT_NE(player, nullptr);
        hub = player->GetComponent<framework::PlayerEventHub>();
        motor = player->GetComponent<framework::CharacterMotor>();
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(motor, nullptr);
    }
    // Runs while the runtime and the other members still exist, since they are destroyed only
    // after TearDown.
    void TearDown() override { engine::SceneManager::Reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(1.0 / 60);
        }
    }
    float HorizontalSpeed() const {
        // The vertical part is dropped so that falling or jumping does not count as speed.
        engine::Vector3 v = hub->Velocity.Get();
        v.y = 0;
        return v.Magnitude();
    }

    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    engine::InputSystem input;
    framework::Scheduler scheduler;
    TestDevice device;
    engine::GameObject* player = nullptr;
    framework::PlayerEventHub* hub = nullptr;
    framework::CharacterMotor* motor = nullptr;
};

} // namespace framework_test
