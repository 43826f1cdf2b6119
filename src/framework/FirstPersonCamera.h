#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/hub/HubGroup.h"
#include "framework/hub/StatefulComponent.h"

namespace framework {

class PlayerEventHub;

// The player's view, on a child of the player object. Without yaw limits
// the yaw turns the player object; with them the player object keeps its
// heading and the camera turns within the limits (world yaw). Pitch and roll
// turn the camera. Look input comes from PlayerInput;
// springs (roll, head shake) run per physics step; the view (bob, offsets,
// first or third person) is placed after the frame's updates.
class FirstPersonCamera : public StatefulComponent {
    PARKOUR_COMPONENT(FirstPersonCamera, StatefulComponent)

public:
    engine::Vector2 MouseSensitivity{5.0f, 5.0f};
    // (max, min) pitch in degrees; positive looks down.
    engine::Vector2 RotationPitchLimit{90.0f, -90.0f};
    // (min, max) yaw in degrees; a span of 720 or more means no limit.
    engine::Vector2 RotationYawLimit{-360.0f, 360.0f};
    engine::Vector3 PositionOffset{0.0f, 1.75f, 0.0f};
    engine::Vector3 ThirdPersonOffset{0.0f, 0.3f, -3.0f};
    float RenderingFieldOfView = 60.0f;
    // Bob: steps per unit of horizontal distance and the view's dip per step.
    float BobRate = 0.45f;
    engine::Vector2 BobAmplitude{0.04f, 0.06f};
    float RollSpringStiffness = 0.1f;
    float RollSpringDamping = 0.25f;
    float ShakeSpringStiffness = 0.15f;
    float ShakeSpringDamping = 0.3f;
    bool FirstPerson = true;

    static void Reflect(engine::reflect::TypeBuilder<FirstPersonCamera>& type);

    // Adds look input (axis deltas) scaled by MouseSensitivity, within limits.
    void ApplyLookInput(engine::Vector2 mouseDelta);
    // Sets pitch and yaw at once; the springs keep running (nothing stops).
    // Also becomes the rotation that the initial view is reset to.
    void SetRotation(engine::Vector2 pitchYaw);
    // The view's pitch and world yaw.
    engine::Vector2 GetRotation() const { return {m_Pitch, m_Yaw}; }
    // True while RotationYawLimit spans less than 720 degrees.
    bool IsYawLimited() const;
    engine::Vector2 GetInitialRotation() const { return m_InitialRotation; }
    // Degrees of roll velocity; a spring brings the roll back to 0.
    void AddRollForce(float force);
    float GetRoll() const { return m_Roll; }
    // Sideways head shake (the hub's HeadImpact message).
    void AddHeadImpact(float impact);
    float GetShake() const { return m_Shake; }

    void SetFirstPerson(bool firstPerson);
    bool IsFirstPerson() const { return FirstPerson; }

    engine::Transform* GetCameraTransform() const { return GetTransform(); }
    // Called once per view-bob step (each footfall while walking).
    engine::Signal<> BobStepCallback;
    int BobStepCount() const { return m_BobSteps; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    engine::Transform* PlayerTransform() const;
    void ClampRotation();
    void SyncFromPlayer();
    void ApplyRotation();

    engine::Handle<PlayerEventHub> m_Hub;
    HubGroup m_Group;
    float m_Pitch = 0.0f;
    float m_Yaw = 0.0f;
    float m_AppliedYaw = 0.0f;
    engine::Vector2 m_InitialRotation;
    float m_Roll = 0.0f;
    float m_RollVelocity = 0.0f;
    float m_Shake = 0.0f;
    float m_ShakeVelocity = 0.0f;
    float m_BobPhase = 0.0f;
    int m_BobSteps = 0;
    engine::Vector3 m_LastPlayerPosition;
    bool m_HasLastPosition = false;
};

} // namespace framework
