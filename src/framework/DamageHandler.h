#pragma once

#include "engine/math/Vector2.h"
#include "framework/DamageInfo.h"
#include "framework/Scheduler.h"
#include "framework/hub/HubGroup.h"
#include "framework/hub/StatefulComponent.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
}

namespace framework {

class PlayerEventHub;

// The player's health and death. Subclasses replace the overridable entries
// (the game's damage receiver adds shakes, the death screen...). Damage by
// amount goes through the record entry; a lethal hit dies after a random
// delay (a scheduler timer). Registers FallImpact with the player's hub
// while enabled; subclasses add their handlers to m_HubGroup in
// RegisterHandlers.
class DamageHandler : public StatefulComponent {
    PARKOUR_COMPONENT(DamageHandler, StatefulComponent)

public:
    float MaxHealth = 1.0f;
    float CurrentHealth = 1.0f;
    float MinDeathDelay = 0.0f;
    float MaxDeathDelay = 0.0f;
    bool AllowFallDamage = true;
    // Landings with a larger impact hurt (impact x MaxHealth).
    float FallImpactThreshold = 0.15f;
    bool DeathOnFallImpactThreshold = false;
    std::vector<std::string> FallImpactSounds;
    engine::Vector2 FallImpactPitch{1.0f, 1.5f};
    std::string DeathSound;
    std::vector<std::string> DeathSpawnObjects; // templates made on death

    static constexpr int kDamageColliderLayer = 23;

    static void Reflect(engine::reflect::TypeBuilder<DamageHandler>& type);

    // Wraps the amount into a record without source and runs Damage(record).
    virtual void Damage(float amount);
    // Enabled, active and alive: health <- min(health - amount, MaxHealth);
    // at 0 or below, Die() runs after a random death delay.
    virtual void Damage(const DamageInfo& damage);
    // Enabled and active: death sound, spawned objects, damage colliders
    // off, Dead started, movement activities stopped.
    virtual void Die();
    // Back to life: full health, Dead stopped, damage colliders on.
    virtual void Reset();

    bool IsDead() const;
    // Every collider below the player on layer 23, collected once.
    const std::vector<engine::Collider*>& DamageColliders();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    virtual void RegisterHandlers(HubGroup& group);
    virtual void OnFallImpact(float impact);
    PlayerEventHub* GetHub() const;

    HubGroup m_HubGroup;

private:
    void PlayOneShot(const std::string& clip, float pitch);
    void SetDamageCollidersEnabled(bool enabled);

    engine::Handle<PlayerEventHub> m_Hub;
    std::vector<engine::Collider*> m_DamageColliders;
    bool m_CollidersCollected = false;
    TimerHandle m_DeathTimer;
};

} // namespace framework
