#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "framework/DamageHandler.h"

namespace engine {
class CharacterCapsule;
}

namespace framework {
class CharacterMotor;
class FirstPersonCamera;
class PlayerEventHub;
} // namespace framework

namespace game {

// The player's damage handler: head shakes and HUD flashes for every hit,
// the switch from the in-level controls to the death screen, the skip
// offer, the return to normal time after death, and keeping the capsule
// clear of the player's own damage colliders.
class PlayerDamageReceiver final : public framework::DamageHandler {
    PARKOUR_COMPONENT(PlayerDamageReceiver, framework::DamageHandler)

public:
    float CameraShakeFactor = 0.02f;
    float m_DamageAngle = 0.0f;
    float m_DamageAngleFactor = 1.0f;
    engine::Handle<engine::GameObject> DieScreen;
    engine::Handle<engine::GameObject> UI;
    // Landing sequences' flags (nothing sets them yet).
    bool fall = false;
    bool isFallCheck = false;
    bool fallChecked = false;

    static constexpr float kTimeFadeSpeed = 0.05f;
    static constexpr float kFlatHitShake = 10.0f;

    static void Reflect(engine::reflect::TypeBuilder<PlayerDamageReceiver>& type);

    void Damage(float amount) override;
    void Damage(const framework::DamageInfo& damage) override;
    void Die() override;
    void Reset() override;
    // Tells physics to ignore the capsule against every enabled damage collider.
    virtual void RefreshColliders();

    // Landing sequences: the view dips and comes back up.
    void FallQuick();
    void FallHeight();

    // Signed horizontal angle (degrees) from a view to a point; positive to
    // the right in this left-handed world.
    static float HorizontalLookAngle(const engine::Vector3& from, const engine::Vector3& forward,
                                     const engine::Vector3& point);
    // How strongly a hit at this angle shakes the head (0 ahead, 1 past 30°).
    static float DamageAngleFactor(float angle);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RegisterHandlers(framework::HubGroup& group) override;

    framework::PlayerEventHub* Hub();
    framework::FirstPersonCamera* Camera();
    framework::CharacterMotor* Motor();
    engine::CharacterCapsule* Capsule();
    void SendHeadImpact(float impact);
    void SendFlash(const framework::DamageInfo* damage);
    engine::Sequence Fall(float pitch, float wait, bool trigger);

    engine::Handle<framework::PlayerEventHub> m_FPPlayer;
    engine::Handle<framework::FirstPersonCamera> m_FPCamera;
    engine::Handle<framework::CharacterMotor> m_controller;
    engine::Handle<engine::CharacterCapsule> m_CharacterController;
    bool m_Resolved[4] = {false, false, false, false};
};

} // namespace game
