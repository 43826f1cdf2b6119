/*
 * Keeps the view's pitch and yaw as numbers and writes them to the transforms, so look input, the
 * hub's Rotation value and outside turns of the player all meet in m_Pitch and m_Yaw.
 * ApplyLookInput and LateUpdate call SyncFromPlayer before ApplyRotation, with m_AppliedYaw as the
 * player heading last seen by either. FixedUpdate advances the roll and shake springs, whose sum
 * becomes the camera's roll. LateUpdate also derives the bob from the distance walked, signals its
 * steps and places the camera.
 */
#include "framework/FirstPersonCamera.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/PlayerEventHub.h"

namespace framework {

using engine::Mathf::Clamp;

void FirstPersonCamera::Reflect(engine::reflect::TypeBuilder<FirstPersonCamera>& type) {
    type.Field("MouseSensitivity", &FirstPersonCamera::MouseSensitivity)
        .Field("RotationPitchLimit", &FirstPersonCamera::RotationPitchLimit)
        .Field("RotationYawLimit", &FirstPersonCamera::RotationYawLimit)
        .Field("PositionOffset", &FirstPersonCamera::PositionOffset)
        .Field("ThirdPersonOffset", &FirstPersonCamera::ThirdPersonOffset)
        .Field("RenderingFieldOfView", &FirstPersonCamera::RenderingFieldOfView)
        .Field("BobRate", &FirstPersonCamera::BobRate)
        .Field("BobAmplitude", &FirstPersonCamera::BobAmplitude)
        .Field("RollSpringStiffness", &FirstPersonCamera::RollSpringStiffness)
        .Field("RollSpringDamping", &FirstPersonCamera::RollSpringDamping)
        .Field("ShakeSpringStiffness", &FirstPersonCamera::ShakeSpringStiffness)
        .Field("ShakeSpringDamping", &FirstPersonCamera::ShakeSpringDamping)
        .Field("FirstPerson", &FirstPersonCamera::FirstPerson);
}

// A camera without a parent is its own player; callers compare the result with GetTransform() to
// detect that case.
engine::Transform* FirstPersonCamera::PlayerTransform() const {
    engine::Transform* parent = GetTransform()->GetParent();
    return parent != nullptr ? parent : GetTransform();
}

void FirstPersonCamera::Awake() {
    StatefulComponent::Awake();
    m_Yaw = PlayerTransform()->GetEulerAngles().y;
    m_Pitch = GetTransform()->GetLocalEulerAngles().x;
    // Brings the angle into the signed range that the pitch limits use: 350 becomes -10.
    if (m_Pitch > 180.0f) {
        m_Pitch -= 360.0f;
    }
    m_InitialRotation = {m_Pitch, m_Yaw};
    // Starts equal to the player's heading, so the first sync sees no turn.
    m_AppliedYaw = m_Yaw;
    m_Hub = GetComponentInParent<PlayerEventHub>();
}

void FirstPersonCamera::OnEnable() {
    if (PlayerEventHub* hub = m_Hub.Get()) {
        m_Group = hub->Register();
        m_Group
            .Serve<engine::Vector2>(
                hub->Rotation, [this] { return GetRotation(); },
                [this](const engine::Vector2& v) { SetRotation(v); })
            .Serve<bool>(
                hub->IsFirstPerson, [this] { return FirstPerson; },
                [this](const bool& v) { SetFirstPerson(v); })
            .OnMessage<float>(hub->HeadImpact, [this](float impact) { AddHeadImpact(impact); });
    }
}

void FirstPersonCamera::OnDisable() {
    m_Group.Clear();
}

void FirstPersonCamera::ClampRotation() {
    // The pitch limit is stored as (max, min), so y is the lower bound here, while the yaw limit
    // below is (min, max).
    m_Pitch = Clamp(m_Pitch, RotationPitchLimit.y, RotationPitchLimit.x);
    if (IsYawLimited()) {
        m_Yaw = Clamp(m_Yaw, RotationYawLimit.x, RotationYawLimit.y);
    } else if (m_Yaw > 360.0f || m_Yaw < -360.0f) {
        m_Yaw = engine::Mathf::Repeat(m_Yaw, 360.0f); // keep unlimited yaw small
    }
}

void FirstPersonCamera::SyncFromPlayer() {
    // Other code may turn the player object (a wall run lines it up with the
    // wall); the view follows instead of snapping back.
    engine::Transform* player = PlayerTransform();
    if (player == GetTransform()) {
        return;
    }
    const float yaw = player->GetEulerAngles().y;
    // The shortest signed turn: from 350 to 10 it is +20, not -340.
    const float turned = engine::Mathf::DeltaAngle(m_AppliedYaw, yaw);
    if (engine::Mathf::Abs(turned) > 0.01f) {
        // Follow by the turn, not the euler angle (0..360): the yaw stays
        // continuous with the limits that were centred on it.
        m_Yaw += turned;
        m_AppliedYaw = yaw;
    }
}

void FirstPersonCamera::ApplyLookInput(engine::Vector2 mouseDelta) {
    if (mouseDelta.x == 0.0f && mouseDelta.y == 0.0f) {
        return;
    }
    // Must come before the input is applied: ApplyRotation may overwrite the player's heading, and
    // an outside turn not yet taken over would be lost.
    SyncFromPlayer();
    m_Yaw += mouseDelta.x * MouseSensitivity.x;
    // Subtracted because positive pitch looks down: a delta of 0.2 at sensitivity 5 raises the
    // view by 1 degree.
    m_Pitch -= mouseDelta.y * MouseSensitivity.y;
    ClampRotation();
    ApplyRotation();
}

void FirstPersonCamera::SetRotation(engine::Vector2 pitchYaw) {
    m_Pitch = pitchYaw.x > 180.0f ? pitchYaw.x - 360.0f : pitchYaw.x;
    m_Yaw = pitchYaw.y;
    m_InitialRotation = {m_Pitch, m_Yaw};
    ApplyRotation();
}

bool FirstPersonCamera::IsYawLimited() const {
    // The default -360 to 360 spans exactly 720 and so counts as unlimited; -90 to 90 spans 180
    // and is limited.
    return RotationYawLimit.y - RotationYawLimit.x < 720.0f;
}

void FirstPersonCamera::ApplyRotation() {
    engine::Transform* player = PlayerTransform();
    if (player != GetTransform()) {
        // Free look turns the body with the view. Under yaw limits the body
        // keeps its heading (a slide, a hang) and the view turns on its own.
        const bool limited = IsYawLimited();
        if (!limited) {
            player->SetRotation(engine::Quaternion::Euler(0.0f, m_Yaw, 0.0f));
        }
        // Read back after the write, so the next sync reacts only to turns made elsewhere.
        m_AppliedYaw = player->GetEulerAngles().y;
        // Under limits the camera carries the difference: body at 90 and view at 120 give a local
        // yaw of 30. Otherwise the body already has the whole yaw.
        const float localYaw = limited ? engine::Mathf::DeltaAngle(m_AppliedYaw, m_Yaw) : 0.0f;
        GetTransform()->SetLocalRotation(
            engine::Quaternion::Euler(m_Pitch, localYaw, m_Roll + m_Shake));
    } else {
        GetTransform()->SetRotation(engine::Quaternion::Euler(m_Pitch, m_Yaw, m_Roll + m_Shake));
    }
}

void FirstPersonCamera::AddRollForce(float force) {
    m_RollVelocity += force;
}

void FirstPersonCamera::AddHeadImpact(float impact) {
    // The impact is a fraction of a full shake; 10 degrees of roll velocity
    // per unit feels like a knock to the side.
    m_ShakeVelocity += impact * 10.0f;
}

void FirstPersonCamera::SetFirstPerson(bool firstPerson) {
    FirstPerson = firstPerson;
}

void FirstPersonCamera::FixedUpdate() {
    // Damped springs toward zero, one step each physics step.
    m_RollVelocity -= m_Roll * RollSpringStiffness;
    // The clamp keeps damping from reversing the velocity. With stiffness 0.1 and damping 0.25, a
    // force of 10 at rest gives velocity 7.5 and roll 7.5, then velocity (7.5 - 0.75) x 0.75 =
    // 5.06 and roll 12.56. No step time enters, so the feel depends on the physics rate.
    m_RollVelocity *= 1.0f - Clamp(RollSpringDamping, 0.0f, 1.0f);
    m_Roll += m_RollVelocity;
    m_ShakeVelocity -= m_Shake * ShakeSpringStiffness;
    m_ShakeVelocity *= 1.0f - Clamp(ShakeSpringDamping, 0.0f, 1.0f);
    m_Shake += m_ShakeVelocity;
}

void FirstPersonCamera::LateUpdate() {
    engine::Transform* player = PlayerTransform();
    const engine::Vector3 position = player->GetPosition();
    float distance = 0.0f;
    // Without a previous position, the first frame would count the distance from the origin as
    // walked.
    if (m_HasLastPosition) {
        engine::Vector3 delta = position - m_LastPlayerPosition;
        delta.y = 0.0f;
        distance = delta.Magnitude();
    }
    m_LastPlayerPosition = position;
    m_HasLastPosition = true;

    // One bob step each half cycle: the view dips once per footfall.
    const float before = m_BobPhase;
    m_BobPhase += distance * BobRate * engine::Mathf::PI;
    // Compares whole half cycles before and after the move. At a BobRate of 0.45 one takes 1 /
    // 0.45, about 2.2 units; a frame that crosses several still signals one step.
    if (engine::Mathf::Floor(m_BobPhase / engine::Mathf::PI) >
        engine::Mathf::Floor(before / engine::Mathf::PI)) {
        ++m_BobSteps;
        BobStepCallback.Invoke();
    }
    if (m_BobPhase > 1000.0f * engine::Mathf::PI) {
        // Dropping whole cycles leaves the sine unchanged, and doing it after the step test keeps
        // the wrap from disturbing the comparison.
        m_BobPhase = engine::Mathf::Repeat(m_BobPhase, 2.0f * engine::Mathf::PI);
    }
    const float s = engine::Mathf::Sin(m_BobPhase);
    // The sideways part changes side each half cycle, while the absolute value makes the vertical
    // part a dip on both.
    const engine::Vector3 bob{s * BobAmplitude.x, -engine::Mathf::Abs(s) * BobAmplitude.y, 0.0f};

    SyncFromPlayer();
    // Runs even without look input, so that roll and shake reach the view.
    ApplyRotation();
    // With no parent, writing the local position would move the player itself.
    if (player == GetTransform()) {
        return;
    }
    engine::Vector3 local = PositionOffset + bob;
    if (!FirstPerson) {
        // Pitch swings the offset around the head; yaw is left out because the parent's heading
        // supplies it.
        local += engine::Quaternion::Euler(m_Pitch, 0.0f, 0.0f) * ThirdPersonOffset;
    }
    GetTransform()->SetLocalPosition(local);
}

} // namespace framework
