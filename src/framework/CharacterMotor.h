#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"
#include "framework/hub/HubGroup.h"
#include "framework/hub/StatefulComponent.h"

#include <array>

namespace engine {
class CharacterCapsule;
}

namespace framework {

class NetworkOwner;
class PlayerEventHub;

// Moves the player through its CharacterCapsule, once per physics step.
// Units: throttle, forces and fall speed are distances per physics step at
// the nominal step of 0.02 s; the time-scale factor is the step's length
// over that (1 unless the step length was changed). Velocity is units per
// second. Serves the hub's Velocity, Position, InputMoveVector,
// MotorThrottle, MotorJumpDone and FallSpeed, handles Jump and Crouch and
// the Stop message, and sends FallImpact on landing.
//
// Parkour moves the player through the operations under "Parkour's door"
// below, never through the hub's motor values, so there is one way in;
// the hub keeps the activities, the messages and the camera's look.
class CharacterMotor : public StatefulComponent {
    PARKOUR_COMPONENT(CharacterMotor, StatefulComponent)

public:
    // Throttle gained per step at full input (x 0.1), and its damping.
    float MotorAcceleration = 0.18f;
    float MotorDamping = 0.17f;
    float MotorBackwardsSpeed = 0.65f;
    // Share of acceleration and damping in the air (air control).
    float MotorAirSpeed = 0.35f;
    // Upward throttle of a jump and how fast it fades per step.
    float MotorJumpForce = 0.18f;
    float MotorJumpForceDamping = 0.08f;
    float PhysicsForceDamping = 0.05f;
    float PhysicsGravityModifier = 0.2f;
    // Ground steeper than this (degrees) slides the player down.
    float PhysicsSlopeSlideLimit = 40.0f;
    float PhysicsSlopeSlidiness = 0.15f;
    float PhysicsCrouchHeightModifier = 0.5f;

    static constexpr int kMaxSoftForceFrames = 120;

    static void Reflect(engine::reflect::TypeBuilder<CharacterMotor>& type);

    // Parkour's door: every operation the parkour controller uses, and the
    // only way it reaches the motor.
    //
    // What the motor knows.
    bool Grounded() const { return m_Grounded; }
    engine::Vector3 GetPosition() const;
    engine::Vector3 GetVelocity() const;
    engine::Vector2 GetMoveVector() const { return m_MoveVector; }
    // False from a jump's start until the first physics step after the
    // Jump activity has ended, so the frame that lets Jump go still sees
    // the jump in progress; a landing ends it at once unless Jump is still
    // held.
    bool MotorJumpDone() const { return m_MotorJumpDone; }
    float GetMotorAcceleration() const { return MotorAcceleration; }
    // Scripted moves: the player put there at once, the capsule with it;
    // throttle, forces, soft forces and fall speed to zero.
    void Teleport(const engine::Vector3& position);
    void Stop();
    // Pushes. A soft force is spread evenly over the next frames physics
    // steps (1..120).
    void AddForce(const engine::Vector3& force);
    void AddSoftForce(const engine::Vector3& force, float frames);
    // A jump the game gives (off a wall): the throttle replaced, the fall
    // cancelled. The upward part is divided by the time scale, so the jump
    // reaches the same height at any time scale.
    void Launch(const engine::Vector3& throttle);
    // A jump in the air: pending soft forces dropped, the upward throttle
    // replaced (per time scale as above), the fall cancelled; the horizontal
    // throttle is kept.
    void LaunchUp(float upward);
    // Rules an ability changes while it runs. While sideways input is
    // locked, its share of the move input is left out of the throttle (a
    // wall run keeps the player on its line). The jump flag set here is the
    // wall jump's own: a Jump let go earlier does not overrule it.
    void SetMoveVector(engine::Vector2 value) { m_MoveVector = value; }
    void SetSidewaysInputLocked(bool locked) { m_SidewaysLocked = locked; }
    void SetGravityModifier(float value) { PhysicsGravityModifier = value; }
    void SetMotorAcceleration(float value) { MotorAcceleration = value; }
    void SetJumpDone(bool done);

    // The rest: the motor's own state, for its hub values, tests and tools.
    void StopSoftForce();
    bool SidewaysInputLocked() const { return m_SidewaysLocked; }
    float GetGravityModifier() const { return PhysicsGravityModifier; }
    float GetFallSpeed() const { return m_FallSpeed; }
    void SetFallSpeed(float value) { m_FallSpeed = value; }
    engine::Vector3 GetThrottle() const { return m_MotorThrottle; }
    void SetThrottle(const engine::Vector3& value) { m_MotorThrottle = value; }
    engine::Vector3 GetExternalForce() const { return m_ExternalForce; }
    // Velocity reads (the hub's too) report this instead of the capsule's
    // while set: tests pose a speed without building one up.
    void OverrideVelocity(const engine::Vector3& velocity);
    void ClearVelocityOverride() { m_HasVelocityOverride = false; }
    // Time-scale factor of the physics step (see the class comment).
    static float TimeScaleFactor();
    // Fall speed gained in one step: gravity.y x modifier x 0.002 x factor.
    float GravityStep() const;
    // The fall built up so far is cancelled: one step's worth of gravity.
    void ResetFallSpeed() { m_FallSpeed = GravityStep(); }

    // Networked copies: the last pose received from the owner.
    engine::Vector3 TargetPosition;
    engine::Quaternion TargetRotation;
    bool IsNetworked() const;
    // True for a networked copy that another player owns.
    bool IsRemoteCopy() const;

    engine::CharacterCapsule* GetCapsule() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void UpdateThrottle(float factor);
    void UpdateForces(float factor);
    void UpdateCrouch();
    void Land();
    const NetworkOwner* Network() const;

    engine::Handle<engine::CharacterCapsule> m_Capsule;
    engine::Handle<PlayerEventHub> m_Hub;
    HubGroup m_Group;
    engine::Handle<engine::Component> m_NetworkOwner;

    engine::Vector3 m_MotorThrottle;
    engine::Vector3 m_ExternalForce;
    std::array<engine::Vector3, kMaxSoftForceFrames> m_SoftForces{};
    int m_SoftHead = 0;
    engine::Vector2 m_MoveVector;
    float m_FallSpeed = 0.0f;
    float m_StandingHeight = 2.0f;
    engine::Vector3 m_GroundNormal{0.0f, 1.0f, 0.0f};
    bool m_Grounded = false;
    bool m_MotorJumpDone = true;
    bool m_JumpEnded = false; // the Jump activity stopped; done at the next step
    bool m_SidewaysLocked = false;
    bool m_WantStand = false;
    bool m_HasVelocityOverride = false;
    engine::Vector3 m_VelocityOverride;
};

} // namespace framework
