#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Handle.h"
#include "engine/time/Sequence.h"
#include "framework/hub/HubGroup.h"
#include "framework/hub/StatefulComponent.h"

#include <cstdint>
#include <string>

namespace engine {
class CharacterCapsule;
class GameObject;
class Transform;
} // namespace engine

namespace framework {
class CharacterMotor;
class FirstPersonCamera;
class FootstepSystem;
} // namespace framework

namespace game {

class ac_FPParkourEventHandler;

// The parkour abilities of the first-person player: wall run, wall jump,
// wall hang, ledge grab with hang and climb, ground slide, dash and double
// jump. Sits on the player object beside the motor, the capsule and the
// parkour hub. It moves the player only through the motor's own operations
// (its door: position, velocity, move input, jump flag, stop, forces and
// launches) and turns the view through the hub's Rotation; every ability is
// an activity of the hub that this component gates (start conditions) and
// reacts to (start and stop handlers).
//
// Called by the engine on the main thread: inputs every frame, the seven
// updates every physics step, OnCapsuleContact during the motor's move
// inside the step. Timed sequences (line-ups, climb, landing cool-down) run
// between frames and move the player the same way.
class ac_FPParkour : public framework::StatefulComponent {
    PARKOUR_COMPONENT(ac_FPParkour, framework::StatefulComponent)

public:
    // Ledge arm (first person).
    std::string ParkourArmPrefab; // template name; instanced hidden at creation
    std::string ParkourArmClimbAnim;
    engine::Vector3 ParkourArmPos;
    // Dash.
    float DashCooldown = 1.0f;
    float MotorDashForce = 0.5f;
    int DashCount = 1;
    float DashRecoverSpeed = 1.0f;
    float DashSensitivtiy = 0.25f;
    // Wall jump.
    std::string IgnoreWallJumpTag;
    float WallJumpForwardForce = 0.05f;
    float WallJumpForce = 0.1f;
    float WallJumpUpForce = 0.3f;
    // Wall hang.
    std::string IgnoreWallHangTag;
    float WallHangDuration = 3.0f;
    float LosingGripStart = 0.75f;
    float LosingGripGravity = 0.003f;
    // Double jump.
    float DoubleJumpForwardForce = 0.15f;
    float DoubleJumpForce = 0.4f;
    int DoubleJumpCount = 1;
    // Ground slide.
    float MotorGroundSlideForce = 0.2f;
    float MinBuildUp = 2.0f;
    float MinSpeedToBuildup = 20.0f;
    float GroundSlideSpeedMinimum = 2.0f;
    float GroundSlideCooldown = 1.5f;
    // Wall run.
    std::string IgnoreWallRunTag;
    float WallRunGravity = 0.08f;
    float WallRunTilt = 1.0f;
    float WallRunDuration = 2.0f;
    float WallRunUpForce = 0.1f;
    float WallRunSpeedMinimum = 8.0f;
    float WallRunAgainTimeout = 1.0f;
    float WallRunRange = 1.0f;
    float WallRunDismountForce = 0.1f;
    bool WallRunInfinite = false;
    bool WallRunAutoRotateYaw = false;
    // Ledge grab.
    std::string IgnoreLedgeGrabTag;
    engine::Vector3 ClimbPositionOffset;
    float HeadOffset = 0.1f;
    float FirstPersonLedgeOffset = 0.4f;
    float ThirdPersonLedgeOffset = 0.53f;
    float PullUpSpeed = 0.08f;
    float MinDistanceToVault = 1.0f;
    float MinDistanceToClimb = 10.0f;
    // Written by ledge detection: height of the ledge top above the root.
    float DistancePlayerToTop = 0.0f;
    float LedgeGrabRange = 1.5f;
    float LedgeGrabDuration = 0.5f;
    float ClimbAlignDuration = 0.4f;
    float ClimbDismountForce = 0.02f;

    // Layers of ledge probing and wall presence: all but 2, 4, 22, 23, 27,
    // 29 and 30.
    static constexpr uint32_t kLedgeLayers = 0x973fffebu;

    static void Reflect(engine::reflect::TypeBuilder<ac_FPParkour>& type);

    bool Dashing() const { return m_Dashing; }
    bool MotorDashDone() const { return m_MotorDashDone; }
    int CurrentDash() const { return m_CurrentDash; }
    float DashTimer() const { return m_DashTimer; }
    bool IsWallHanging() const { return m_IsWallHanging; }
    bool GroundSliding() const { return m_GroundSliding; }
    engine::Transform* WallRunObject() const;
    bool IsWallRunning() const { return m_IsWallRunning; }
    bool IsWallOnRight() const { return m_IsWallOnRight; }
    bool IsWallInFront() const { return m_IsWallInFront; }
    float WallAngle() const { return m_WallAngle; }
    bool LedgeGrabable() const { return m_LedgeGrabable; }
    bool IsLedgeGrabbing() const { return m_IsLedgeGrabbing; }
    bool IsHanging() const { return m_IsHanging; }
    engine::Vector3 HangPosition() const { return m_HangPosition; }
    // The ledge wall's normal from the last ledge detection.
    engine::Vector3 WallNormal() const { return m_ClimbObjectNormal; }
    engine::Vector3 ClimbObjectPosition() const { return m_ClimbObjectPosition; }
    // The motor's velocity in its own frame, computed on each read.
    engine::Vector3 LocalVelocity() const { return GetLocalVelocity(); }

    // The arm instance made at creation (null without ParkourArmPrefab).
    engine::GameObject* ParkourArm() const;
    ac_FPParkourEventHandler* GetHub() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    // The contact handler: one head-height ray, then the three wall checks.
    void OnCapsuleContact(const engine::CapsuleContact& contact) override;

    virtual bool CanStart_Run();
    virtual bool CanStart_Crouch();
    virtual bool CanStart_WallRun();
    virtual bool CanStart_WallHang();
    virtual bool CanStart_GroundSlide();
    virtual bool CanStart_Dash();
    virtual bool CanStart_WallJump();
    virtual bool CanStart_DoubleJump();
    virtual bool CanStart_Jump();
    virtual bool CanStart_LedgeGrab();
    virtual void OnStart_WallRun();
    virtual void OnStart_WallHang();
    virtual void OnStart_GroundSlide();
    virtual void OnStart_Dash();
    virtual void OnStart_WallJump();
    virtual void OnStart_DoubleJump();
    virtual void OnStart_LedgeGrab();
    virtual engine::Sequence LineUpWallRun();
    virtual engine::Sequence LineUpLedge();
    virtual engine::Sequence ClimbLedge(engine::Vector3 posOff);
    virtual void OnStop_WallRun();
    virtual void OnStop_WallHang();
    virtual void OnStop_GroundSlide();
    virtual void OnStop_Dash();
    virtual void OnStop_DoubleJump();
    virtual void OnStop_WallJump();
    virtual void OnStop_LedgeGrab();
    virtual void UpdateLedgeHanging();
    virtual void UpdateWallHang();
    virtual void UpdateGroundSliding();
    virtual void UpdateDash();
    virtual void UpdateLedgeGrab();
    virtual void UpdateWallrun();
    virtual void InputJump();
    virtual void InputDash();
    virtual void InputGroundSlide();
    virtual void InputWallHang();
    virtual void CheckWallRun(const engine::RaycastHit& hit);
    virtual void CheckWallJump(const engine::RaycastHit& hit);
    virtual void CheckWallHang(const engine::RaycastHit& hit);
    virtual void OnMessage_FallImpact(float impact);
    virtual std::string OnValue_WallTexture();
    virtual void WallRunFootstep();
    virtual engine::Vector3 GetLocalVelocity() const;
    virtual void ParkourArmClimb();

    // The wall-run camera roll of each physics step (after UpdateWallrun).
    void UpdateWallRunTilt();
    // The slide's landing cool-down; runs while the component is enabled.
    virtual engine::Sequence CoolDownAfterJump();

    // Geometry shared by the abilities.
    float CapsuleHeight() const;
    float CapsuleRadius() const;
    engine::Transform* Root() const;
    // Root position + (0, 0.8 x capsule height, 0).
    engine::Vector3 HeadPoint() const;
    bool Grounded() const;
    // The motor's speed (units per second) and jump flag; 0 and false
    // without a motor.
    float Speed() const;
    bool MotorJumpDone() const;
    // Scripted moves (the ledge line-up and climb): the motor's position,
    // a teleport that also stops all motion, and the stop alone.
    engine::Vector3 MotorPosition() const;
    void MoveMotorTo(const engine::Vector3& position);
    void StopMotor();
    // Sets the camera's rotation to its own current pitch and yaw.
    void ResetCameraRotation();
    void SetDefaultState();
    // Turns the controller's object to the look rotation of direction.
    void TurnBodyTo(const engine::Vector3& direction);

    // Links, found at creation.
    engine::Handle<engine::CharacterCapsule> m_CharacterController;
    engine::Handle<framework::CharacterMotor> m_Controller;
    engine::Handle<ac_FPParkourEventHandler> m_Player;
    engine::Handle<framework::FirstPersonCamera> m_Camera;
    engine::Handle<framework::FootstepSystem> m_FootstepManager;
    engine::Handle<engine::GameObject> m_ParkourArm;

    // Dash.
    bool m_MotorDashDone = true;
    int m_CurrentDash = 0;
    float m_DashInputTimer = 0.0f;
    float m_DashTimer = 0.0f;
    bool m_Dashing = false;
    float m_CanDashAgain = 0.0f;
    // Wall jump.
    bool m_MotorWallJumpDone = true;
    bool m_WallJumpAble = false;
    engine::Vector3 m_WallJumpHitNormal;
    // Wall hang.
    float m_WallHangTimer = 0.0f;
    engine::Vector3 m_WallHangHitNormal;
    bool m_CanWallHang = false;
    bool m_IsWallHanging = false;
    // Double jump.
    bool m_DoubleJumpAble = false;
    int m_currentDoubleJump = 1;
    bool m_MotorDoubleJumpDone = true;
    // Ground slide.
    float m_GroundSlideBuildup = 0.0f;
    float m_CanGroundslideAgain = 0.0f;
    engine::Vector3 m_GroundSlideLookDirection;
    bool m_GroundSliding = false;
    bool canSlide = true;
    bool grounded = true;
    // The landing cool-down: pending from a landing until m_CoolDownDue.
    bool m_CoolDownPending = false;
    double m_CoolDownDue = 0.0;
    // Wall run.
    float m_WallAngle = 0.0f;
    float m_WallRunMaxSpeed = 0.0f;
    bool m_WallRunable = false;
    bool m_IsWallOnRight = false;
    bool m_IsWallInFront = false;
    engine::Handle<engine::Transform> m_WallRunObject;
    bool m_IsWallRunning = false;
    float m_WallRunTimer = 0.0f;
    float m_CanWallRunAgain = 0.0f;
    engine::Vector3 m_WallRunHitPoint;
    engine::Vector3 m_WallRunHitNormal;
    engine::Vector3 m_WallRunDismountDirection;
    engine::Vector3 m_WallRunLookDirection;
    bool autoYawed = false;
    // Ledge.
    bool m_LedgeGrabable = false;
    bool m_IsLedgeGrabbing = false;
    bool m_IsHanging = false;
    engine::Vector3 m_HangPosition;
    engine::Vector3 m_HangRotation;
    engine::Vector3 m_ClimbObjectPosition;
    engine::Vector3 m_ClimbObjectNormal;
    bool shouldCrouch = false;
    bool isLiningUp = false;
    int m_LastWeaponEquipped = 0;
    // Shared.
    engine::Vector2 m_CachedRotation;

    // Buttons as the next physics step must see them: a press in any frame
    // since the last step, so a one-frame tap is read whatever the phase of
    // frames and steps. Cleared after each step.
    bool m_StepJumpPressed = false;
    bool m_StepCrouchSeen = false;

private:
    framework::HubGroup m_Group;
    engine::ScopedConnection m_BobStep;

    friend struct ParkourProbe;
};

} // namespace game
