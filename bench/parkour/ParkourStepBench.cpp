// The cost of the parkour controller per physics step on the course: its
// seven updates plus one capsule contact on their own, and whole physics
// steps of the player wall-running with the controller enabled and disabled.
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "framework/CharacterMotor.h"
#include "framework/FrameworkTypes.h"
#include "framework/Scheduler.h"
#include "game/parkour/ParkourTypes.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace game {
// The controller's physics-step entry points, for measuring them alone.
struct ParkourProbe {
    static void Step(ac_FPParkour& p, const engine::CapsuleContact& contact) {
        p.FixedUpdate();
        p.OnCapsuleContact(contact);
    }
    static void StartWallRun(ac_FPParkour& p, engine::Vector3 wallNormal, engine::Vector3 point) {
        p.m_WallRunHitNormal = wallNormal;
        p.m_WallRunHitPoint = point;
        p.m_WallRunLookDirection = {0, 0, 1};
        p.m_WallRunDismountDirection = {-1, 0, 0};
        p.m_IsWallRunning = true;
        p.GetHub()->WallRun.Start();
    }
};
} // namespace game

namespace {

using engine::Vector3;

// The course with its player placed beside the right-hand side wall, in the
// air, running along it (a run without time limit).
struct CourseRun {
    CourseRun() {
        engine::ContentPaths::SetRoot(PARKOUR_SOURCE_DIR "/content");
        engine::RegisterSceneTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        engine::RegisterAudioTypes();
        engine::RegisterAnimationTypes();
        framework::RegisterFrameworkTypes();
        game::RegisterParkourTypes();
        runtime = std::make_unique<engine::Runtime>();
        physics = std::make_unique<engine::PhysicsWorld>();
        input = std::make_unique<engine::InputSystem>();
        scheduler = std::make_unique<framework::Scheduler>();
        if (!engine::SceneManager::LoadSceneNow("parkour-course")) {
            std::abort();
        }
        engine::GameObject* player = engine::GameObject::Find("Player");
        parkour = player->GetComponent<game::ac_FPParkour>();
        hub = player->GetComponent<game::ac_FPParkourEventHandler>();
        motor = player->GetComponent<framework::CharacterMotor>();
        wall = engine::GameObject::Find("RightWall")->GetComponent<engine::Collider>();
        for (int i = 0; i < 90; ++i) {
            runtime->Tick(1.0 / 60);
        }
        parkour->WallRunInfinite = true;
        Restart();
        game::ParkourProbe::StartWallRun(*parkour, {-1, 0, 0}, Head() + Vector3{0.5f, 0, 0});
        contact.point = Head() + Vector3{0.5f, -0.6f, 0.0f};
        contact.normal = {-1, 0, 0};
        contact.collider = wall;
        contact.gameObject = wall->GetGameObject();
    }
    ~CourseRun() {
        engine::SceneManager::Reset();
        scheduler.reset();
        input.reset();
        physics.reset();
        runtime.reset();
    }
    // Back to the start of the wall, in the air beside it.
    void Restart() {
        motor->Stop();
        hub->Position.Set({12.48f, 2.0f, 22.0f});
        hub->Velocity.Set({0.0f, 0.0f, 20.0f});
    }
    Vector3 Head() const { return hub->Position.Get() + Vector3{0.0f, 1.6f, 0.0f}; }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<framework::Scheduler> scheduler;
    game::ac_FPParkour* parkour = nullptr;
    game::ac_FPParkourEventHandler* hub = nullptr;
    framework::CharacterMotor* motor = nullptr;
    engine::Collider* wall = nullptr;
    engine::CapsuleContact contact;
};

// The seven updates of one physics step and one contact (ray plus the three
// wall checks), without the engine around them.
void BM_ParkourUpdatesAndContact(benchmark::State& state) {
    CourseRun course;
    for (auto _ : state) {
        game::ParkourProbe::Step(*course.parkour, course.contact);
    }
}
BENCHMARK(BM_ParkourUpdatesAndContact);

// Whole physics steps (a frame of exactly one step: motor, capsule move,
// contacts, world step) with the controller enabled or disabled.
void RunSteps(benchmark::State& state, bool parkourEnabled) {
    CourseRun course;
    course.parkour->SetEnabled(parkourEnabled);
    int step = 0;
    for (auto _ : state) {
        if (++step % 100 == 0) {
            course.Restart(); // stay beside the wall
        }
        course.runtime->Tick(0.02);
    }
    state.counters["wallRunning"] = course.hub->WallRun.Active() ? 1 : 0;
}
void BM_PhysicsStepParkourEnabled(benchmark::State& state) {
    RunSteps(state, true);
}
void BM_PhysicsStepParkourDisabled(benchmark::State& state) {
    RunSteps(state, false);
}
BENCHMARK(BM_PhysicsStepParkourEnabled);
BENCHMARK(BM_PhysicsStepParkourDisabled);

} // namespace

BENCHMARK_MAIN();
