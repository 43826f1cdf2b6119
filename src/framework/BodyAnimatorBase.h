#pragma once

#include "engine/scene/Handle.h"
#include "framework/hub/StatefulComponent.h"

namespace engine {
class Animator;
}

namespace framework {

class CharacterMotor;
class FirstPersonCamera;
class PlayerEventHub;

// The full-body model under the player: follows the motor, turns toward the
// view once the head has turned past FeetAdjustAngle (or when moving),
// bends the spine with the view's pitch, and feeds the animator each late
// frame while game time runs. Subclasses replace the steps.
class BodyAnimatorBase : public StatefulComponent {
    PARKOUR_COMPONENT(BodyAnimatorBase, StatefulComponent)

public:
    float FeetAdjustAngle = 80.0f;
    float FeetAdjustSpeed = 5.0f; // degrees per frame at 60 fps
    float SpineBendFactor = 0.5f; // share of the view's pitch in the spine
    float HeadLookPitchCap = 60.0f;
    float RunSpeed = 10.0f; // units per second that count as running

    static void Reflect(engine::reflect::TypeBuilder<BodyAnimatorBase>& type);

    float GetBodyYaw() const { return m_BodyYaw; }
    float GetHeadLookYaw() const { return m_HeadLookYaw; }
    float GetSpinePitch() const { return m_SpinePitch; }
    engine::Animator* GetAnimator() const;

protected:
    void Awake() override;
    void LateUpdate() override;

    // The motor and hub are still there and game time runs: the late-frame
    // cycle may run this frame.
    bool CanAnimate() const;

    // The late-frame cycle's steps, in order.
    virtual void UpdatePosition();
    virtual void UpdateGrounding();
    virtual void UpdateBody();
    virtual void UpdateSpine();
    virtual void UpdateAnimationSpeeds();
    virtual void UpdateAnimator();
    virtual void UpdateDebugInfo() {}
    virtual void UpdateCameraPlacement() {}

    engine::Handle<engine::Animator> m_Animator;
    engine::Handle<CharacterMotor> m_Motor;
    engine::Handle<FirstPersonCamera> m_Camera;
    engine::Handle<PlayerEventHub> m_Hub;
    engine::Vector3 m_LocalVelocity;
    float m_BodyYaw = 0.0f;
    float m_HeadLookYaw = 0.0f;
    float m_SpinePitch = 0.0f;
    bool m_Grounded = true;
};

} // namespace framework
