/*
 * Builds a headless world around a real parkour player, so that tests can hold buttons, advance
 * frames and then look at the controller's state. ParkourWorld creates the services first; a test
 * then adds boxes, spawns or loads a player and calls Frames(). TestInput supplies the held
 * buttons and axes, and the results show up in the hub, the motor and the controller's fields.
 * ParkourProbe opens those fields and single steps to direct calls, while StartCounter records how
 * often an activity began. The cached component pointers can be used once a player has been taken.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "framework/FrameworkTypes.h"
#include "framework/Scheduler.h"
#include "game/parkour/ParkourTypes.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"
#include "game/player/PlayerTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace game {

// Reads and writes the controller's runtime fields in tests.
struct ParkourProbe {
    // A reference, so a probe shows live values and may be copied freely, but it stays tied to one
    // controller and must not outlive it.
    ac_FPParkour& p;

// Makes a function named after the field that returns it by reference, so a test can read it or
// assign to it, as in probe().m_CanWallRunAgain() = 0.0f. A field renamed in the controller must
// be renamed here too.
#define PARKOUR_PROBE(field)                                                                       \
    auto& field() {                                                                                \
        return p.field;                                                                            \
    }
    PARKOUR_PROBE(m_MotorDashDone)
    PARKOUR_PROBE(m_CurrentDash)
    PARKOUR_PROBE(m_DashInputTimer)
    PARKOUR_PROBE(m_DashTimer)
    PARKOUR_PROBE(m_Dashing)
    PARKOUR_PROBE(m_CanDashAgain)
    PARKOUR_PROBE(m_MotorWallJumpDone)
    PARKOUR_PROBE(m_WallJumpAble)
    PARKOUR_PROBE(m_WallJumpHitNormal)
    PARKOUR_PROBE(m_WallHangTimer)
    PARKOUR_PROBE(m_WallHangHitNormal)
    PARKOUR_PROBE(m_CanWallHang)
    PARKOUR_PROBE(m_IsWallHanging)
    PARKOUR_PROBE(m_DoubleJumpAble)
    PARKOUR_PROBE(m_currentDoubleJump)
    PARKOUR_PROBE(m_MotorDoubleJumpDone)
    PARKOUR_PROBE(m_GroundSlideBuildup)
    PARKOUR_PROBE(m_CanGroundslideAgain)
    PARKOUR_PROBE(m_GroundSliding)
    PARKOUR_PROBE(canSlide)
    PARKOUR_PROBE(grounded)
    PARKOUR_PROBE(m_WallAngle)
    PARKOUR_PROBE(m_WallRunMaxSpeed)
    PARKOUR_PROBE(m_WallRunable)
    PARKOUR_PROBE(m_IsWallOnRight)
    PARKOUR_PROBE(m_IsWallInFront)
    PARKOUR_PROBE(m_IsWallRunning)
    PARKOUR_PROBE(m_WallRunTimer)
    PARKOUR_PROBE(m_CanWallRunAgain)
    PARKOUR_PROBE(m_WallRunHitPoint)
    PARKOUR_PROBE(m_WallRunHitNormal)
    PARKOUR_PROBE(m_WallRunDismountDirection)
    PARKOUR_PROBE(m_WallRunLookDirection)
    PARKOUR_PROBE(m_LedgeGrabable)
    PARKOUR_PROBE(m_IsLedgeGrabbing)
    PARKOUR_PROBE(m_IsHanging)
    PARKOUR_PROBE(m_HangPosition)
    PARKOUR_PROBE(m_HangRotation)
    PARKOUR_PROBE(m_ClimbObjectPosition)
    PARKOUR_PROBE(m_ClimbObjectNormal)
    PARKOUR_PROBE(shouldCrouch)
    PARKOUR_PROBE(isLiningUp)
    PARKOUR_PROBE(m_LastWeaponEquipped)
    PARKOUR_PROBE(m_CachedRotation)
#undef PARKOUR_PROBE

    bool CanStart_Run() {
        return p.CanStart_Run();
    }
    bool CanStart_Crouch() {
        return p.CanStart_Crouch();
    }
    bool CanStart_Jump() {
        return p.CanStart_Jump();
    }
    bool CanStart_WallRun() {
        return p.CanStart_WallRun();
    }
    bool CanStart_WallHang() {
        return p.CanStart_WallHang();
    }
    bool CanStart_GroundSlide() {
        return p.CanStart_GroundSlide();
    }
    bool CanStart_Dash() {
        return p.CanStart_Dash();
    }
    bool CanStart_WallJump() {
        return p.CanStart_WallJump();
    }
    bool CanStart_DoubleJump() {
        return p.CanStart_DoubleJump();
    }
    bool CanStart_LedgeGrab() {
        return p.CanStart_LedgeGrab();
    }
    // Takes a hit record made by the caller, so a test can pose any wall normal without casting a
    // ray or moving the player.
    void CheckWallRun(const engine::RaycastHit& hit) {
        p.CheckWallRun(hit);
    }
    void CheckWallJump(const engine::RaycastHit& hit) {
        p.CheckWallJump(hit);
    }
    void CheckWallHang(const engine::RaycastHit& hit) {
        p.CheckWallHang(hit);
    }
    void Contact(const engine::CapsuleContact& c) {
        p.OnCapsuleContact(c);
    }
    void UpdateLedgeGrab() {
        p.UpdateLedgeGrab();
    }
    // Runs one step outside the frame loop. Time does not advance, so the step uses the delta time
    // of the last frame that was ticked.
    void UpdateWallrun() {
        p.UpdateWallrun();
    }
    void UpdateWallRunTilt() {
        p.UpdateWallRunTilt();
    }
    void UpdateDash() {
        p.UpdateDash();
    }
    void UpdateWallHang() {
        p.UpdateWallHang();
    }
    // Calls the landing handler directly, so a test can land the player in mid-air without a floor
    // or a fall.
    void Land() {
        p.OnMessage_FallImpact(0.1f);
    }
};

} // namespace game

namespace parkour_test {

using engine::Vector2;
using engine::Vector3;

// Buttons and axes that a test holds; fed to the input layer each frame
// without allocating.
class TestInput final : public engine::InputSource {
public:
    // A name's position here is also its slot in m_Held, so a button that a test wants to hold
    // must be listed first.
    static constexpr std::array<const char*, 6> kButtons{"Jump", "Run", "Crouch",
                                                         "Zoom", "Fun", "JumpJ"};
    static constexpr std::array<const char*, 3> kAxes{"Vertical", "Horizontal", "Mouse X"};

    // The state lasts until Release() or Clear(), however many frames run in between.
    void Hold(std::string_view button, bool held = true) { m_Held[Index(kButtons, button)] = held; }
    void Release(std::string_view button) { Hold(button, false); }
    void Axis(std::string_view axis, float value) { m_Axes[Index(kAxes, axis)] = value; }
    void Clear() {
        m_Held.fill(false);
        m_Axes.fill(0.0f);
    }

    // A held button is reported again on each call, and a release is simply the absence of that
    // report. An axis at exactly zero is left out, while negative values are passed on.
    void Feed(engine::InputFeed& feed) override {
        for (size_t i = 0; i < kButtons.size(); ++i) {
            if (m_Held[i]) {
                feed.PressButton(kButtons[i]);
            }
        }
        for (size_t i = 0; i < kAxes.size(); ++i) {
            if (m_Axes[i] != 0.0f) {
                feed.AddAxis(kAxes[i], m_Axes[i]);
            }
        }
    }

private:
    // Compares the text, not the pointers, because name is a string_view. N comes from the array,
    // so one function serves both the six buttons and the three axes.
    template <size_t N>
    static size_t Index(const std::array<const char*, N>& names, std::string_view name) {
        for (size_t i = 0; i < N; ++i) {
            if (name == names[i]) {
                return i;
            }
        }
        // A failure that does not end the test: a misspelt button is reported, and the call then
        // goes on with slot 0, which is "Jump".
        ADD_FAILURE() << "unknown input name " << name;
        return 0;
    }
    std::array<bool, kButtons.size()> m_Held{};
    std::array<float, kAxes.size()> m_Axes{};
};

// Counts the starts of activities: Listen(hub), then an id per Count().
class StartCounter {
public:
    // Must run before the first Count(), since the handlers are attached to the group registered
    // here.
    void Listen(framework::EventHub& hub) { m_Listen = hub.Register(); }
    // Gives the activity the next free slot and returns its index: the first call gives 0, the
    // second 1. Starts before this call are not seen.
    int Count(framework::Activity& activity) {
        int* counter = &m_Counts[m_Used++];
        // The handler keeps the address of its slot, which is why the counts sit in a fixed array
        // that does not move when more are added.
        m_Listen.OnStart(activity, [counter] { ++*counter; });
        return static_cast<int>(counter - m_Counts);
    }
    int Started(int id) const { return m_Counts[id]; }

private:
    framework::HubGroup m_Listen;
    int m_Counts[8] = {};
    int m_Used = 0;
};

// Must run before a template or scene is loaded, because the JSON refers to components by their
// type names.
inline void RegisterTypes() {
    engine::RegisterSceneTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    framework::RegisterFrameworkTypes();
    game::RegisterParkourTypes();
    game::RegisterPlayerTypes();
}

// A headless runtime with physics, input and timers, and helpers to build
// small worlds and a parkour player in them. Frames are 1/60 s, so five
// physics steps fall in six frames.
class ParkourWorld {
public:
    // Six frames make 0.1 s, so five physics steps in that time are 0.02 s each.
    static constexpr double kFrame = 1.0 / 60.0;

    // The services have to exist before any object is created, and the input system is given the
    // address of keys.
    ParkourWorld() {
        RegisterTypes();
        m_Runtime = std::make_unique<engine::Runtime>();
        m_Physics = std::make_unique<engine::PhysicsWorld>();
        m_Input = std::make_unique<engine::InputSystem>();
        m_Scheduler = std::make_unique<framework::Scheduler>();
        m_Input->AddSource(&keys);
    }
    // The scene manager is reset first, while the services still exist; these then go in the
    // reverse of their order of creation. Left to the members' own destructors, the services would
    // be gone without that first step.
    ~ParkourWorld() {
        engine::SceneManager::Reset();
        m_Scheduler.reset();
        m_Input.reset();
        m_Physics.reset();
        m_Runtime.reset();
    }
    // The input system holds a pointer to this object's keys, so a copy would not be the one that
    // it reads.
    ParkourWorld(const ParkourWorld&) = delete;
    ParkourWorld& operator=(const ParkourWorld&) = delete;

    // Centre is the middle of the box, not its base, and size holds full lengths, not half
    // extents. Yaw turns the box about the vertical axis, in degrees.
    engine::BoxCollider* Box(const std::string& name, Vector3 centre, Vector3 size,
                             const std::string& tag = "Untagged", float yaw = 0.0f) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetTag(tag);
        object->GetTransform()->SetPosition(centre);
        object->GetTransform()->SetEulerAngles({0.0f, yaw, 0.0f});
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }
    // The height given is that of the top surface. Floor(0) puts the centre at -0.5 with a
    // thickness of 1, so the box reaches from -1 to 0.
    engine::BoxCollider* Floor(float y = 0.0f) {
        return Box("Floor", {0.0f, y - 0.5f, 0.0f}, {400.0f, 1.0f, 400.0f});
    }

    // The player's components, from `player`.
    void TakePlayerParts() {
        // Looks the controller up by its base class, so this also finds the touch controller that
        // the template carries. The pointers are cached, so this has to run again whenever player
        // changes.
        parkour = player->GetComponent<game::ac_FPParkour>();
        hub = player->GetComponent<game::ac_FPParkourEventHandler>();
        motor = player->GetComponent<framework::CharacterMotor>();
        capsule = player->GetComponent<engine::CharacterCapsule>();
        camera = player->GetComponentInChildren<framework::FirstPersonCamera>(true);
    }

    // The parkour player from its template, standing at base, facing yaw.
    game::ac_FPParkour* Spawn(Vector3 base, float yaw = 0.0f,
                              std::string_view templateName = "parkour-player") {
        player = engine::SceneLoader::InstantiateTemplate(
            templateName, base, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        EXPECT_NE(player, nullptr);
        // EXPECT_NE records the failure but does not leave the function, so null must still be
        // caught before TakePlayerParts() uses the player.
        if (player == nullptr) {
            return nullptr;
        }
        TakePlayerParts();
        return parkour;
    }

    // The parkour player from its template with fields of its controller
    // overridden before it wakes (JSON object of field -> value).
    game::ac_FPParkour* SpawnWith(Vector3 base, float yaw, const std::string& controllerFields) {
        // controllerFields must be a whole JSON object with its braces, for it is pasted in as the
        // value of "fields": {"DashCount": 2} ends up as "fields": {"DashCount": 2}.
        const std::string text =
            R"({"objects": [{"template": "parkour-player", "name": "Player", "overrides": [)"
            R"({"type": "ac_FPParkourMobile", "fields": )" +
            controllerFields + "}]}]}";
        engine::Scene& scene = m_Runtime->ActiveScene();
        if (!engine::SceneLoader::LoadJsonInto(engine::reflect::Json::parse(text), "spawn.json",
                                               scene)) {
            ADD_FAILURE() << text;
            return nullptr;
        }
        // Loading and activation are separate steps, which is what lets the overrides be in place
        // before the controller wakes.
        m_Runtime->ActivateLoadedObjects(scene);
        player = engine::GameObject::Find("Player");
        if (player == nullptr) {
            ADD_FAILURE() << "no player from " << text;
            return nullptr;
        }
        // The JSON carries no position, so the player is placed here, after it has been activated.
        player->GetTransform()->SetPositionAndRotation(base,
                                                       engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        TakePlayerParts();
        return parkour;
    }

    // Loads content/scenes/parkour-course.json and takes its player.
    bool LoadCourse() {
        // Reports problems by returning false and adds no test failure itself, so the caller has
        // to check the result. The capsule and the camera are not part of that check.
        if (!engine::SceneManager::LoadSceneNow("parkour-course")) {
            return false;
        }
        player = engine::GameObject::Find("Player");
        if (player == nullptr) {
            return false;
        }
        TakePlayerParts();
        return parkour != nullptr && hub != nullptr && motor != nullptr;
    }
    // Puts the player on a marker of the course, facing +z, standing still.
    void StartAt(const char* marker) {
        engine::GameObject* at = engine::GameObject::Find(marker);
        // ASSERT_NE needs a function that returns void and leaves only this one; the calling test
        // goes on.
        ASSERT_NE(at, nullptr) << marker;
        // Stops the motor before the move, so that speed from an earlier part of the course is not
        // carried to the marker.
        motor->Stop();
        hub->Position.Set(at->GetTransform()->GetPosition());
        hub->Rotation.Set({0.0f, 0.0f});
    }

    // Bound to the controller that parkour points to now; after a change of controller, ask for a
    // new probe.
    game::ParkourProbe Probe() { return game::ParkourProbe{*parkour}; }

    // The desktop controller in place of the shipped touch one, for the rules
    // only it has (dash on a Run tap, slide after the build-up).
    game::ac_FPParkour* UseDesktopController() {
        game::ac_FPParkour* shipped = parkour;
        // The shipped controller stays on the player, merely disabled, because its settings are
        // read below.
        shipped->SetEnabled(false);
        parkour = player->AddComponent<game::ac_FPParkour>();
        // Just these two settings are carried over; the new controller's other fields keep the
        // values it was created with. No frame is run here, so the caller decides when it first
        // updates.
        parkour->ClimbPositionOffset = shipped->ClimbPositionOffset;
        parkour->MinDistanceToVault = shipped->MinDistanceToVault;
        return parkour;
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            m_Runtime->Tick(kFrame);
        }
    }
    // Adding a half rounds to the nearest frame: 0.3 s gives 18. Plain truncation could lose a
    // frame when the float product falls just below a whole number.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Runs frames until pred() holds or maxSeconds pass; true when it held.
    template <typename Pred> bool RunUntil(Pred pred, float maxSeconds) {
        // Cuts off a part of a frame, unlike Seconds(): 2.0 s is 120 frames. The condition is
        // tested before each frame and once more after the last, so one that already holds costs
        // no frame, and a limit of zero still tests it once.
        const int frames = static_cast<int>(maxSeconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (pred()) {
                return true;
            }
            Frames();
        }
        return pred();
    }

    Vector3 Position() const { return player->GetTransform()->GetPosition(); }
    // Read from the hub, not the motor, and taken over all three axes, so falling counts as speed
    // too.
    float Speed() const { return hub->Velocity.Get().Magnitude(); }
    // The motor reports this velocity (to the hub as well) until changed:
    // a speed posed without building one up.
    void SetVelocity(Vector3 v) { motor->OverrideVelocity(v); }

    engine::Runtime& Runtime() { return *m_Runtime; }

    TestInput keys;
    // These pointers are not owned, and they are null until a player has been spawned or loaded.
    engine::GameObject* player = nullptr;
    game::ac_FPParkour* parkour = nullptr;
    game::ac_FPParkourEventHandler* hub = nullptr;
    framework::CharacterMotor* motor = nullptr;
    engine::CharacterCapsule* capsule = nullptr;
    framework::FirstPersonCamera* camera = nullptr;

private:
    std::unique_ptr<engine::Runtime> m_Runtime;
    std::unique_ptr<engine::PhysicsWorld> m_Physics;
    std::unique_ptr<engine::InputSystem> m_Input;
    std::unique_ptr<framework::Scheduler> m_Scheduler;
};

} // namespace parkour_test
