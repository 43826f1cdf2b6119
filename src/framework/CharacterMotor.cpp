/*
 * Turns move input, jumps, pushes and gravity into one capsule move per physics step. Hub handlers
 * and the public operations only change stored state (throttle, external force, soft-force slots,
 * fall speed, jump and crouch flags); FixedUpdate then settles the crouch, updates throttle and
 * forces, moves the capsule, and reads back ground, slope, ceiling and landing for the next step.
 * A networked copy owned by another player skips all that and is eased toward its target pose in
 * Update instead. Awake must have found the capsule and the hub before OnEnable registers the
 * handlers.
 */
#include "framework/CharacterMotor.h"

#include "engine/math/Mathf.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/NetworkOwner.h"
#include "framework/PlayerEventHub.h"

namespace framework {

using engine::Vector3;

namespace {
constexpr float kNominalStep = 0.02f;

// Upward throttle for a jump, so it reaches the same height at any time scale.
float PerTimeScale(float value) {
    // A time scale of 0 leaves the value as it is instead of dividing by zero; at 0.5 a throttle
    // of 0.18 becomes 0.36.
    const float scale = engine::Time::GetTimeScale();
    return value / (scale > 0.0f ? scale : 1.0f);
}
// Input acceleration is given in tenths so the settings read like the
// other per-step values.
constexpr float kAccelerationScale = 0.1f;
} // namespace

void CharacterMotor::Reflect(engine::reflect::TypeBuilder<CharacterMotor>& type) {
    type.Field("MotorAcceleration", &CharacterMotor::MotorAcceleration)
        .Field("MotorDamping", &CharacterMotor::MotorDamping)
        .Field("MotorBackwardsSpeed", &CharacterMotor::MotorBackwardsSpeed)
        .Field("MotorAirSpeed", &CharacterMotor::MotorAirSpeed)
        .Field("MotorJumpForce", &CharacterMotor::MotorJumpForce)
        .Field("MotorJumpForceDamping", &CharacterMotor::MotorJumpForceDamping)
        .Field("PhysicsForceDamping", &CharacterMotor::PhysicsForceDamping)
        .Field("PhysicsGravityModifier", &CharacterMotor::PhysicsGravityModifier)
        .Field("PhysicsSlopeSlideLimit", &CharacterMotor::PhysicsSlopeSlideLimit)
        .Field("PhysicsSlopeSlidiness", &CharacterMotor::PhysicsSlopeSlidiness)
        .Field("PhysicsCrouchHeightModifier", &CharacterMotor::PhysicsCrouchHeightModifier);
}

float CharacterMotor::TimeScaleFactor() {
    return engine::Time::GetFixedDeltaTime() / kNominalStep;
}

float CharacterMotor::GravityStep() const {
    // With gravity.y at -10 and a modifier of 0.2, one nominal step adds -0.004. The factor
    // belongs here as well as in the final move: a shorter step gains less speed and also covers
    // less distance.
    return engine::Physics::GetGravity().y * (PhysicsGravityModifier * 0.002f) * TimeScaleFactor();
}

engine::CharacterCapsule* CharacterMotor::GetCapsule() const {
    return m_Capsule.Get();
}

Vector3 CharacterMotor::GetPosition() const {
    return GetTransform()->GetPosition();
}

void CharacterMotor::Teleport(const Vector3& position) {
    if (m_Capsule != nullptr) {
        m_Capsule->Teleport(position);
    } else {
        GetTransform()->SetPosition(position);
    }
}

Vector3 CharacterMotor::GetVelocity() const {
    if (m_HasVelocityOverride) {
        return m_VelocityOverride;
    }
    return m_Capsule != nullptr ? m_Capsule->GetVelocity() : Vector3{};
}

void CharacterMotor::OverrideVelocity(const Vector3& velocity) {
    m_VelocityOverride = velocity;
    m_HasVelocityOverride = true;
}

void CharacterMotor::SetJumpDone(bool done) {
    m_MotorJumpDone = done;
    m_JumpEnded = false;
}

const NetworkOwner* CharacterMotor::Network() const {
    // The owner is a component of ours that also is a NetworkOwner.
    return m_NetworkOwner != nullptr ? dynamic_cast<const NetworkOwner*>(m_NetworkOwner.Get())
                                     : nullptr;
}

bool CharacterMotor::IsNetworked() const {
    return Network() != nullptr;
}

bool CharacterMotor::IsRemoteCopy() const {
    const NetworkOwner* network = Network();
    return network != nullptr && !network->IsMine();
}

void CharacterMotor::Awake() {
    StatefulComponent::Awake();
    m_Capsule = GetComponent<engine::CharacterCapsule>();
    m_Hub = GetComponent<PlayerEventHub>();
    if (m_Capsule != nullptr) {
        // Taken once, before any crouch, so crouching and standing both work from the same height
        // and repeated crouches do not shrink the capsule further.
        m_StandingHeight = m_Capsule->GetHeight();
    }
    // Seeding the target with the current pose keeps a remote copy in place until a pose arrives;
    // otherwise it would drift toward the default position.
    TargetPosition = GetTransform()->GetPosition();
    TargetRotation = GetTransform()->GetRotation();
}

void CharacterMotor::Start() {
    // The first component that is also a NetworkOwner wins. Until this has run, the motor counts
    // as a local one.
    for (const auto& component : GetGameObject()->Components()) {
        if (dynamic_cast<const NetworkOwner*>(component.get()) != nullptr) {
            m_NetworkOwner = component.get();
            break;
        }
    }
}

void CharacterMotor::OnEnable() {
    PlayerEventHub* hub = m_Hub.Get();
    if (hub == nullptr) {
        return;
    }
    // The handlers below capture this, so they are held in a group that OnDisable clears; enabling
    // again registers them anew.
    m_Group = hub->Register();
    m_Group
        .Serve<Vector3>(
            hub->Velocity, [this] { return GetVelocity(); },
            [this](const Vector3& v) {
                // A velocity in units per second becomes one step's throttle.
                m_MotorThrottle = {v.x * kNominalStep, 0.0f, v.z * kNominalStep};
                // The vertical part goes into the fall speed alone, with the throttle's y zeroed
                // above, so it is not counted twice. A velocity of 5 becomes 0.1 per step.
                m_FallSpeed = v.y * kNominalStep;
            })
        .Serve<Vector3>(
            hub->Position, [this] { return GetPosition(); },
            [this](const Vector3& p) { Teleport(p); })
        .Serve<engine::Vector2>(
            hub->InputMoveVector, [this] { return m_MoveVector; },
            [this](const engine::Vector2& v) { m_MoveVector = v; })
        .Serve<Vector3>(
            hub->MotorThrottle, [this] { return m_MotorThrottle; },
            [this](const Vector3& v) { m_MotorThrottle = v; })
        .Serve<bool>(
            hub->MotorJumpDone, [this] { return m_MotorJumpDone; },
            [this](const bool& v) { SetJumpDone(v); })
        .Serve<float>(
            hub->FallSpeed, [this] { return m_FallSpeed; },
            [this](const float& v) { m_FallSpeed = v; })
        .CanStart(hub->Jump, [this] { return m_Grounded && m_MotorJumpDone; })
        .OnStart(hub->Jump,
                 [this] {
                     m_MotorThrottle.y = PerTimeScale(MotorJumpForce);
                     m_FallSpeed = 0.0f;
                     m_MotorJumpDone = false;
                     m_JumpEnded = false;
                 })
        // Not done in this frame: a touch button still reads active in the
        // frame it is let go, and must not turn a tap into a double jump.
        .OnStop(hub->Jump, [this] { m_JumpEnded = true; })
        .OnStart(hub->Crouch,
                 [this] {
                     // Cancels a stand still pending from an earlier forced stop, which would
                     // otherwise raise the capsule during this crouch.
                     m_WantStand = false;
                     if (m_Capsule != nullptr) {
                         m_Capsule->SetHeight(m_StandingHeight * PhysicsCrouchHeightModifier);
                     }
                 })
        // Standing up under a ceiling is refused; a forced stop keeps trying.
        .CanStop(hub->Crouch,
                 [this] { return m_Capsule == nullptr || m_Capsule->SetHeight(m_StandingHeight); })
        .OnStop(hub->Crouch, [this] { m_WantStand = true; })
        .OnMessage(hub->Stop, [this] { Stop(); })
        .OnStart(hub->Dead, [this] { Stop(); });
}

void CharacterMotor::OnDisable() {
    m_Group.Clear();
}

void CharacterMotor::AddForce(const Vector3& force) {
    m_ExternalForce += force;
}

void CharacterMotor::AddSoftForce(const Vector3& force, float frames) {
    // Below one frame counts as 1 and above 120 as 120, with the whole force still delivered: 200
    // frames gives 120 larger shares.
    const int count =
        engine::Mathf::Clamp(engine::Mathf::RoundToInt(frames), 1, kMaxSoftForceFrames);
    const Vector3 share = force / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // The slots form a ring starting at the one the next physics step consumes. From head 118,
        // four shares land in 118, 119, 0 and 1, and add to what overlapping pushes left there.
        m_SoftForces[static_cast<size_t>((m_SoftHead + i) % kMaxSoftForceFrames)] += share;
    }
}

void CharacterMotor::Launch(const Vector3& throttle) {
    ResetFallSpeed();
    m_MotorThrottle = {throttle.x, PerTimeScale(throttle.y), throttle.z};
}

void CharacterMotor::LaunchUp(float upward) {
    StopSoftForce();
    ResetFallSpeed();
    m_MotorThrottle.y = PerTimeScale(upward);
}

void CharacterMotor::StopSoftForce() {
    m_SoftForces.fill(Vector3{});
}

void CharacterMotor::Stop() {
    // Move input is kept, so a player still holding a direction picks up speed again on the next
    // step.
    m_MotorThrottle = {};
    m_ExternalForce = {};
    m_FallSpeed = 0.0f;
    StopSoftForce();
}

void CharacterMotor::Update() {
    if (!IsRemoteCopy()) {
        return;
    }
    // A copy closes a quarter of the gap each frame and turns at most
    // 500 degrees per second toward the owner's pose.
    engine::Transform* t = GetTransform();
    t->SetPosition(Vector3::Lerp(t->GetPosition(), TargetPosition, 0.25f));
    t->SetRotation(engine::Quaternion::RotateTowards(t->GetRotation(), TargetRotation,
                                                     500.0f * engine::Time::GetDeltaTime()));
}

void CharacterMotor::UpdateThrottle(float factor) {
    engine::Vector2 move = m_MoveVector;
    if (m_SidewaysLocked) {
        move.x = 0.0f;
    }
    // The shares multiply: moving backwards in the air accelerates at 0.35 x 0.65 = 0.2275 of the
    // full rate. Any backward input slows the sideways part too.
    float modifier = m_Grounded ? 1.0f : MotorAirSpeed;
    if (move.y < 0.0f) {
        modifier *= MotorBackwardsSpeed;
    }
    const Vector3 direction = GetTransform()->TransformDirection({move.x, 0.0f, move.y});
    // Gain and damping settle at gain / damping: on the ground at full forward input that is 0.018
    // / 0.17, about 0.106 per step or 5.3 units per second.
    m_MotorThrottle += direction * (MotorAcceleration * kAccelerationScale * modifier * factor);
    // In the air the throttle answers slower but keeps its speed: less
    // damping as well as less acceleration.
    const float damping = MotorDamping * (m_Grounded ? 1.0f : MotorAirSpeed) * factor;
    m_MotorThrottle.x /= 1.0f + damping;
    m_MotorThrottle.z /= 1.0f + damping;
    // The jump's part fades at its own rate, the same on the ground and in the air: 0.18 becomes
    // about 0.167 after one step.
    m_MotorThrottle.y /= 1.0f + MotorJumpForceDamping * factor;
}

void CharacterMotor::UpdateForces(float factor) {
    if (m_Grounded && m_MotorThrottle.y <= 0.0f) {
        m_FallSpeed = GravityStep(); // keeps the capsule pressed to the ground
    } else {
        // An upward throttle counts as airborne even while the capsule still reports ground, so
        // gravity builds up against a jump from its first step.
        m_FallSpeed += GravityStep();
    }
    Vector3& soft = m_SoftForces[static_cast<size_t>(m_SoftHead)];
    m_ExternalForce += soft;
    // Emptied once used, or the same share would come round again 120 steps later.
    soft = {};
    m_SoftHead = (m_SoftHead + 1) % kMaxSoftForceFrames;
    m_ExternalForce /= 1.0f + PhysicsForceDamping * factor;
    // Uses the normal found after the previous move. A normal with y 0.6 is about 53 degrees
    // steep, over the default limit of 40, so it slides.
    if (m_Grounded && Vector3::Angle(m_GroundNormal, Vector3::Up()) > PhysicsSlopeSlideLimit) {
        const Vector3 downhill = Vector3::ProjectOnPlane(Vector3::Down(), m_GroundNormal);
        m_ExternalForce += downhill.Normalized() * (PhysicsSlopeSlidiness * 0.01f * factor);
    }
}

void CharacterMotor::UpdateCrouch() {
    // After a forced stop the capsule may not fit yet; this tries every step and drops the request
    // only once SetHeight succeeds.
    if (m_WantStand && m_Capsule != nullptr && m_Capsule->SetHeight(m_StandingHeight)) {
        m_WantStand = false;
    }
}

void CharacterMotor::FixedUpdate() {
    engine::CharacterCapsule* capsule = m_Capsule.Get();
    if (IsRemoteCopy() || capsule == nullptr || engine::Time::GetTimeScale() == 0.0f) {
        return;
    }
    const float factor = TimeScaleFactor();
    UpdateCrouch();
    UpdateThrottle(factor);
    UpdateForces(factor);
    // The jump is done once Jump has been let go: holding it through the
    // flight never counts as the second press a double jump needs.
    if (m_JumpEnded) {
        m_JumpEnded = false;
        m_MotorJumpDone = true;
    }

    // Saved before the move because the ceiling handling below changes both values, and the
    // landing test needs the direction the player was really travelling.
    const float verticalBefore = m_MotorThrottle.y + m_FallSpeed;
    const Vector3 delta =
        (m_MotorThrottle + m_ExternalForce + Vector3{0.0f, m_FallSpeed, 0.0f}) * factor;
    const bool wasGrounded = m_Grounded;
    const engine::CollisionFlags flags = capsule->Move(delta);
    // Contact callbacks may have destroyed or disabled us.
    if (!IsActiveAndEnabled()) {
        return;
    }
    m_Grounded = capsule->IsGrounded();

    // Without a contact below the capsule's centre the ground counts as flat, so no slide starts
    // from an old slope.
    m_GroundNormal = Vector3::Up();
    const float centerY = GetTransform()->GetPosition().y + capsule->GetCenter().y;
    float best = -1.0f;
    for (int i = 0; i < capsule->GetContactCount(); ++i) {
        const engine::CapsuleContact& contact = capsule->GetContact(i);
        // Of the contacts in the lower half, the most upward-facing one wins: a floor with normal
        // y 1 beats a wall with 0 touched in the same step.
        if (contact.point.y < centerY && contact.normal.y > best) {
            best = contact.normal.y;
            m_GroundNormal = contact.normal;
        }
    }
    if (engine::HasFlag(flags, engine::CollisionFlags::Above)) {
        // Removes only upward motion, so the player drops from a ceiling at once instead of
        // hanging there until the throttle fades.
        m_MotorThrottle.y = engine::Mathf::Min(m_MotorThrottle.y, 0.0f);
        m_FallSpeed = engine::Mathf::Min(m_FallSpeed, 0.0f);
    }
    // Only the change from air to ground counts, and not while still rising. The grounded flag
    // starts false, so the first touch after spawning also lands.
    if (m_Grounded && !wasGrounded && verticalBefore <= 0.0f) {
        Land();
    }
}

void CharacterMotor::Land() {
    // The impact is the fall speed at touch-down, per step (0.2 after a
    // fall of about five units with the default gravity).
    const float impact = -m_FallSpeed;
    m_MotorThrottle.y = 0.0f;
    m_FallSpeed = GravityStep();
    PlayerEventHub* hub = m_Hub.Get();
    // If Jump is still held, the flag waits for its release; without a hub there is nothing to
    // wait for.
    if (hub == nullptr || !hub->Jump.Active()) {
        m_MotorJumpDone = true;
        m_JumpEnded = false;
    }
    if (hub != nullptr) {
        // Sent last, when throttle, fall speed and jump flag are already settled for whoever
        // receives it. A positive fall speed would give a negative impact, so it is reported as 0.
        hub->FallImpact.Send(impact > 0.0f ? impact : 0.0f);
    }
}

} // namespace framework
