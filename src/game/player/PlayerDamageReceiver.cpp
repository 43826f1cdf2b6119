/*
 * Adds the player's own reactions to the framework's damage handling. Each hit goes to the base
 * handler and is then sent to the event hub as HUD flashes and head impacts, with the direction of
 * the source setting the side and strength of the last shake. Die blocks gameplay input and swaps
 * the screens, Reset gives input back, and Update brings slowed time back to normal while the
 * player is dead. The landing sequences are separate from damage and drive only the camera and an
 * animator trigger.
 */
#include "game/player/PlayerDamageReceiver.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerEventHub.h"
#include "framework/TimeFade.h"
#include "game/level/UIController.h"

namespace game {

void PlayerDamageReceiver::Reflect(engine::reflect::TypeBuilder<PlayerDamageReceiver>& type) {
    type.Field("CameraShakeFactor", &PlayerDamageReceiver::CameraShakeFactor)
        .Field("m_DamageAngle", &PlayerDamageReceiver::m_DamageAngle)
        .Field("m_DamageAngleFactor", &PlayerDamageReceiver::m_DamageAngleFactor)
        .Field("DieScreen", &PlayerDamageReceiver::DieScreen)
        .Field("UI", &PlayerDamageReceiver::UI)
        .Field("fall", &PlayerDamageReceiver::fall)
        .Field("isFallCheck", &PlayerDamageReceiver::isFallCheck)
        .Field("fallChecked", &PlayerDamageReceiver::fallChecked);
}

// The flag records that the lookup was made, even if it found nothing, so a missing component is
// not searched for on every call. A component added after the first call is therefore not picked
// up. The other lookups below work the same way with their own flag.
framework::PlayerEventHub* PlayerDamageReceiver::Hub() {
    if (!m_Resolved[0]) {
        m_Resolved[0] = true;
        m_FPPlayer = GetComponent<framework::PlayerEventHub>();
    }
    return m_FPPlayer.Get();
}

framework::FirstPersonCamera* PlayerDamageReceiver::Camera() {
    if (!m_Resolved[1]) {
        m_Resolved[1] = true;
        m_FPCamera = GetComponentInChildren<framework::FirstPersonCamera>(true);
    }
    return m_FPCamera.Get();
}

framework::CharacterMotor* PlayerDamageReceiver::Motor() {
    if (!m_Resolved[2]) {
        m_Resolved[2] = true;
        m_controller = GetComponent<framework::CharacterMotor>();
    }
    return m_controller.Get();
}

engine::CharacterCapsule* PlayerDamageReceiver::Capsule() {
    if (!m_Resolved[3]) {
        m_Resolved[3] = true;
        // Searched from the root of the hierarchy, so the capsule may sit outside this object's
        // own children.
        m_CharacterController = GetTransform()
                                    ->GetRoot()
                                    ->GetGameObject()
                                    ->GetComponentInChildren<engine::CharacterCapsule>(true);
    }
    return m_CharacterController.Get();
}

void PlayerDamageReceiver::SendHeadImpact(float impact) {
    if (framework::PlayerEventHub* hub = Hub()) {
        hub->HeadImpact.Send(impact);
    }
}

void PlayerDamageReceiver::SendFlash(const framework::DamageInfo* damage) {
    if (framework::PlayerEventHub* hub = Hub()) {
        hub->HUDDamageFlash.Send(damage);
    }
}

// Both directions are flattened to the ground plane, so height differences do not count. If either
// is shorter than about 0.000001, as with a source straight overhead, there is no usable angle and
// 0 is returned, which DamageAngleFactor turns into no shake.
float PlayerDamageReceiver::HorizontalLookAngle(const engine::Vector3& from,
                                                const engine::Vector3& forward,
                                                const engine::Vector3& point) {
    engine::Vector3 look{forward.x, 0.0f, forward.z};
    engine::Vector3 to{point.x - from.x, 0.0f, point.z - from.z};
    if (look.SqrMagnitude() < 1e-12f || to.SqrMagnitude() < 1e-12f) {
        return 0.0f;
    }
    return engine::Vector3::SignedAngle(look, to, engine::Vector3::Up());
}

// The sign is dropped, so left and right count alike. At 15 degrees the factor is 15 * 0.033 =
// 0.495, at 30 it is 0.99, and beyond 30 it is 1.
float PlayerDamageReceiver::DamageAngleFactor(float angle) {
    const float size = engine::Mathf::Abs(angle);
    return size > 30.0f ? 1.0f : engine::Mathf::Lerp(0.0f, 1.0f, size * 0.033f);
}

void PlayerDamageReceiver::Damage(float amount) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    // The base wraps the amount into a record and runs Damage(record) below.
    framework::DamageHandler::Damage(amount);
    // This record carries only the amount, with no source set here, so the shake below picks its
    // side at random. An amount of 5 with the default factor gives 0.1 or -0.1.
    framework::DamageInfo flash;
    flash.damage = amount;
    SendFlash(&flash);
    const float shake = CameraShakeFactor * amount;
    SendHeadImpact(engine::Random::Value() < 0.5f ? shake : -shake);
}

void PlayerDamageReceiver::Damage(const framework::DamageInfo& damage) {
    // This first shake comes even from a handler that takes no damage.
    SendHeadImpact(engine::Random::Value() < 0.5f ? CameraShakeFactor * kFlatHitShake
                                                  : CameraShakeFactor * -kFlatHitShake);
    if (!IsActiveAndEnabled()) {
        return;
    }
    framework::DamageHandler::Damage(damage);
    SendFlash(&damage);
    const engine::Transform* source = damage.source.Get();
    // A hit without a source has no direction, so the angle fields keep the values of the last hit
    // that had one.
    if (source == nullptr) {
        return;
    }
    // The angle is measured from the camera where there is one, as the view can face another way
    // than the body.
    const engine::Transform* view = Camera() != nullptr ? Camera()->GetTransform() : GetTransform();
    m_DamageAngle =
        HorizontalLookAngle(view->GetPosition(), view->Forward(), source->GetPosition());
    m_DamageAngleFactor = DamageAngleFactor(m_DamageAngle);
    // A source on the right has a positive angle and gives a negative impact. With the default
    // factor, 20 damage from 15 degrees to the right sends 20 * 0.02 * 0.495 * -1 = -0.198.
    const float side = m_DamageAngle < 0.0f ? 1.0f : -1.0f;
    SendHeadImpact(damage.damage * CameraShakeFactor * m_DamageAngleFactor * side);
}

// The base runs first and in any case; the input block and the screen changes follow only if this
// component is still active and enabled.
void PlayerDamageReceiver::Die() {
    framework::DamageHandler::Die();
    if (!IsActiveAndEnabled()) {
        return;
    }
    if (framework::PlayerEventHub* hub = Hub()) {
        hub->InputAllowGameplay.Set(false);
    }
    if (engine::GameObject* ui = UI.Get()) {
        ui->SetActive(false);
    }
    if (engine::GameObject* screen = DieScreen.Get()) {
        screen->SetActive(true);
    }
    if (UIController* hud = UIController::Instance.Get()) {
        hud->ShowAdButton();
    }
}

void PlayerDamageReceiver::Reset() {
    framework::DamageHandler::Reset();
    // Lifts the input block that Die put on the hub.
    if (framework::PlayerEventHub* hub = Hub()) {
        hub->InputAllowGameplay.Set(true);
    }
    SendFlash(nullptr);
    RefreshColliders();
}

// Called again on enable, on reset and at both ends of a crouch, so colliders enabled since the
// last call are covered too. A disabled capsule ends the call, and disabled colliders are passed
// over.
void PlayerDamageReceiver::RefreshColliders() {
    engine::CharacterCapsule* capsule = Capsule();
    if (capsule == nullptr || !capsule->IsEnabled()) {
        return;
    }
    for (engine::Collider* collider : DamageColliders()) {
        if (collider->IsEnabled()) {
            engine::Physics::IgnoreCollision(capsule, collider);
        }
    }
}

void PlayerDamageReceiver::OnEnable() {
    framework::DamageHandler::OnEnable();
    RefreshColliders();
}

void PlayerDamageReceiver::OnDisable() {
    framework::DamageHandler::OnDisable();
}

void PlayerDamageReceiver::RegisterHandlers(framework::HubGroup& group) {
    // The base registers its own handlers first; the crouch handlers are added to the same group.
    framework::DamageHandler::RegisterHandlers(group);
    framework::PlayerEventHub* hub = GetHub();
    group.OnStart(hub->Crouch, [this] { RefreshColliders(); }).OnStop(hub->Crouch, [this] {
        RefreshColliders();
    });
}

void PlayerDamageReceiver::Update() {
    const framework::PlayerEventHub* hub = Hub();
    // The step is taken only while the scale is below 1, so the fade ends by itself and normal
    // time is left alone.
    if (hub != nullptr && hub->Dead.Active() && engine::Time::GetTimeScale() < 1.0f) {
        framework::TimeFade::Step(1.0f, kTimeFadeSpeed);
    }
}

// The quick landing holds a 70 degree pitch for 0.2 seconds and fires the animator trigger; the
// high one holds 85 degrees for a full second without it.
void PlayerDamageReceiver::FallQuick() {
    StartSequence(Fall(70.0f, 0.2f, true));
}

void PlayerDamageReceiver::FallHeight() {
    StartSequence(Fall(85.0f, 1.0f, false));
}

// Runs across frames as a coroutine: tilt the view, hold it, raise it, then return to the default
// camera state. Without a camera it ends at once, before the trigger and the flags are touched.
engine::Sequence PlayerDamageReceiver::Fall(float pitch, float wait, bool trigger) {
    framework::FirstPersonCamera* camera = Camera();
    if (camera == nullptr) {
        co_return;
    }
    if (trigger) {
        engine::GameObject* self = GetGameObject();
        if (auto* animator = self->GetComponentInChildren<engine::Animator>()) {
            animator->SetTrigger("IsFastLand");
        }
    }
    // The yaw is read once and written back with every pitch, so the view keeps its heading until
    // the sequence ends.
    const float yaw = camera->GetRotation().y;
    camera->SetRotation({pitch, yaw});
    camera->SetState("Fall", true);
    co_await engine::WaitSeconds{wait};
    camera->SetState("Fall", false);
    // The view rises at 230 degrees per second, so it takes about 0.3 seconds from 70 degrees and
    // 0.37 from 85. Scaling by the frame time keeps that speed the same at any frame rate.
    while (pitch >= 0.0f) {
        pitch -= 230.0f * engine::Time::GetDeltaTime();
        camera->SetRotation({pitch, yaw});
        co_await engine::NextFrame{};
    }
    camera->SetState("Default", true);
    // Cleared only here, once the view is back up.
    isFallCheck = false;
    fallChecked = false;
}

} // namespace game
