/*
 * Poses the body model from the motor, the hub and the camera once per late frame. Awake finds
 * those sources from the root of the hierarchy, and LateUpdate then runs the steps in a fixed
 * order because they pass results on through the fields: the position step leaves the local
 * velocity that the turning and animator steps read, and the turning and spine steps leave the
 * angles that the animator step sends. A missing camera or animator is tolerated, while a missing
 * motor or hub disables the component.
 */
#include "framework/BodyAnimatorBase.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerEventHub.h"

namespace framework {

using engine::Mathf::DeltaAngle;

void BodyAnimatorBase::Reflect(engine::reflect::TypeBuilder<BodyAnimatorBase>& type) {
    type.Field("FeetAdjustAngle", &BodyAnimatorBase::FeetAdjustAngle)
        .Field("FeetAdjustSpeed", &BodyAnimatorBase::FeetAdjustSpeed)
        .Field("SpineBendFactor", &BodyAnimatorBase::SpineBendFactor)
        .Field("HeadLookPitchCap", &BodyAnimatorBase::HeadLookPitchCap)
        .Field("RunSpeed", &BodyAnimatorBase::RunSpeed);
}

engine::Animator* BodyAnimatorBase::GetAnimator() const {
    return m_Animator.Get();
}

void BodyAnimatorBase::Awake() {
    StatefulComponent::Awake();
    engine::GameObject* root = GetTransform()->GetRoot()->GetGameObject();
    m_Animator = GetComponent<engine::Animator>();
    m_Motor = root->GetComponentInChildren<CharacterMotor>(true);
    m_Camera = root->GetComponentInChildren<FirstPersonCamera>(true);
    m_Hub = root->GetComponentInChildren<PlayerEventHub>(true);
    if (m_Motor == nullptr || m_Hub == nullptr) {
        // A body outside a player is a content error; it then stays still.
        engine::Debug::LogFormat("{}: a body animator needs a motor and a hub above it",
                                 GetGameObject()->GetPath());
        SetEnabled(false);
        return;
    }
    // Starting from the yaw the model already has keeps the first update from swinging it round
    // from 0.
    m_BodyYaw = GetTransform()->GetEulerAngles().y;
}

bool BodyAnimatorBase::CanAnimate() const {
    // The motor or hub may go before the body does (a player torn down).
    return m_Motor != nullptr && m_Hub != nullptr && !engine::Time::IsPaused() &&
           engine::Time::GetTimeScale() != 0.0f;
}

void BodyAnimatorBase::LateUpdate() {
    if (!CanAnimate()) {
        return;
    }
    UpdatePosition();
    UpdateGrounding();
    UpdateBody();
    UpdateSpine();
    UpdateAnimationSpeeds();
    UpdateAnimator();
    UpdateDebugInfo();
    UpdateCameraPlacement();
}

void BodyAnimatorBase::UpdatePosition() {
    // The body stands where the motor is, whatever its parent did.
    GetTransform()->SetPosition(m_Motor->GetTransform()->GetPosition());
    // In the motor's own axes z is forward and x is sideways, which is how the animator's Forward
    // and Strafe values use it.
    m_LocalVelocity = m_Motor->GetTransform()->InverseTransformDirection(m_Hub->Velocity.Get());
}

void BodyAnimatorBase::UpdateGrounding() {
    m_Grounded = m_Motor->Grounded();
}

void BodyAnimatorBase::UpdateBody() {
    const float viewYaw = m_Motor->GetTransform()->GetEulerAngles().y;
    // Signed angle from body to view: body at 10 and view at 350 gives -20, not 340.
    m_HeadLookYaw = DeltaAngle(m_BodyYaw, viewYaw);
    engine::Vector3 flat = m_LocalVelocity;
    flat.y = 0.0f;
    // Compared squared, so 0.01 means a speed of 0.1 units per second.
    const bool moving = flat.SqrMagnitude() > 0.01f;
    if (moving || engine::Mathf::Abs(m_HeadLookYaw) > FeetAdjustAngle) {
        const float step = FeetAdjustSpeed * 60.0f * engine::Time::GetDeltaTime();
        m_BodyYaw = engine::Mathf::MoveTowardsAngle(m_BodyYaw, viewYaw, step);
        // Never lag further than the feet-adjust angle behind the view.
        const float lag = DeltaAngle(m_BodyYaw, viewYaw);
        if (engine::Mathf::Abs(lag) > FeetAdjustAngle) {
            // With the body at 0, the view at 100 and a step of 5, the body reaches 5 and still
            // lags by 95, so it is set to 20, exactly 80 behind.
            m_BodyYaw = viewYaw - engine::Mathf::Sign(lag) * FeetAdjustAngle;
        }
        m_HeadLookYaw = DeltaAngle(m_BodyYaw, viewYaw);
    }
    GetTransform()->SetRotation(engine::Quaternion::Euler(0.0f, m_BodyYaw, 0.0f));
}

void BodyAnimatorBase::UpdateSpine() {
    const float pitch = m_Camera != nullptr ? m_Camera->GetRotation().x : 0.0f;
    // The cap applies before the share: a pitch of 80 is cut to 60 and bends the spine by 30.
    m_SpinePitch =
        engine::Mathf::Clamp(pitch, -HeadLookPitchCap, HeadLookPitchCap) * SpineBendFactor;
}

void BodyAnimatorBase::UpdateAnimationSpeeds() {
    if (m_Animator != nullptr) {
        m_Animator->speed = 1.0f;
    }
}

void BodyAnimatorBase::UpdateAnimator() {
    if (m_Animator == nullptr) {
        return;
    }
    const float speed = engine::Vector3{m_LocalVelocity.x, 0.0f, m_LocalVelocity.z}.Magnitude();
    m_Animator->SetBool("IsMoving", speed > 0.1f);
    // The Run activity alone is not enough; a player who holds it while standing still does not
    // play the run.
    m_Animator->SetBool("IsRunning", m_Hub->Run.Active() && speed > 0.1f);
    m_Animator->SetBool("IsCrouching", m_Hub->Crouch.Active());
    m_Animator->SetBool("IsGrounded", m_Grounded);
    // A fraction of RunSpeed, negative when moving backwards and not clamped: 5 units per second
    // gives 0.5 and 12 gives 1.2.
    m_Animator->SetFloat("Forward", m_LocalVelocity.z / RunSpeed);
    m_Animator->SetFloat("Strafe", m_LocalVelocity.x / RunSpeed);
    m_Animator->SetFloat("Pitch", m_SpinePitch);
    m_Animator->SetFloat("Yaw", m_HeadLookYaw);
}

} // namespace framework
