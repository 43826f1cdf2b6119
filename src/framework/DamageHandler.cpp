/*
 * Turns hits into health loss and, once health reaches zero, into a delayed death. Hits by amount
 * and hard landings both end in the record overload of Damage, which puts Die on a timer; Die
 * switches the damage colliders off and starts Dead on the hub, and Reset reverses both. The hub
 * handle is filled in Awake, so Awake has to run before OnEnable registers the handler. Without a
 * hub, health, timer and colliders still work.
 */
#include "framework/DamageHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "framework/PlayerEventHub.h"

namespace framework {

void DamageHandler::Reflect(engine::reflect::TypeBuilder<DamageHandler>& type) {
    type.Field("MaxHealth", &DamageHandler::MaxHealth)
        .Field("CurrentHealth", &DamageHandler::CurrentHealth)
        .Field("MinDeathDelay", &DamageHandler::MinDeathDelay)
        .Field("MaxDeathDelay", &DamageHandler::MaxDeathDelay)
        .Field("AllowFallDamage", &DamageHandler::AllowFallDamage)
        .Field("FallImpactThreshold", &DamageHandler::FallImpactThreshold)
        .Field("DeathOnFallImpactThreshold", &DamageHandler::DeathOnFallImpactThreshold)
        .Field("FallImpactSounds", &DamageHandler::FallImpactSounds)
        .Field("FallImpactPitch", &DamageHandler::FallImpactPitch)
        .Field("DeathSound", &DamageHandler::DeathSound)
        .Field("DeathSpawnObjects", &DamageHandler::DeathSpawnObjects);
}

void DamageHandler::Awake() {
    StatefulComponent::Awake();
    m_Hub = GetComponent<PlayerEventHub>();
    if (m_Hub.Get() == nullptr) {
        m_Hub = GetComponentInParent<PlayerEventHub>();
    }
    // Loaded fields may hold more health than the maximum; a lower start value is kept, so 0.5 of
    // 1 stays 0.5.
    CurrentHealth = engine::Mathf::Min(CurrentHealth, MaxHealth);
}

PlayerEventHub* DamageHandler::GetHub() const {
    return m_Hub.Get();
}

void DamageHandler::OnEnable() {
    if (PlayerEventHub* hub = m_Hub.Get()) {
        m_HubGroup = hub->Register();
        RegisterHandlers(m_HubGroup);
    }
}

void DamageHandler::OnDisable() {
    m_HubGroup.Clear();
}

void DamageHandler::OnDestroy() {
    // The timer's callback captures this, so a pending death must not outlive the component.
    Scheduler::Cancel(m_DeathTimer);
}

void DamageHandler::RegisterHandlers(HubGroup& group) {
    // Uses m_Hub unchecked: OnEnable calls this only after it has found the hub.
    group.OnMessage<float>(m_Hub->FallImpact, [this](float impact) { OnFallImpact(impact); });
}

bool DamageHandler::IsDead() const {
    const PlayerEventHub* hub = m_Hub.Get();
    // With a hub, death counts from Die on, so during the death delay this is still false although
    // health is already 0 or less.
    return hub != nullptr ? hub->Dead.Active() : CurrentHealth <= 0.0f;
}

void DamageHandler::Damage(float amount) {
    DamageInfo info;
    info.damage = amount;
    Damage(info);
}

void DamageHandler::Damage(const DamageInfo& damage) {
    // Once health is used up, further hits and negative amounts do nothing; Reset is the way back.
    if (!IsActiveAndEnabled() || CurrentHealth <= 0.0f) {
        return;
    }
    // A negative amount heals up to the cap: 0.5 health and -0.8 damage give min(1.3, 1) = 1.
    // There is no lower cap, so health can go below 0.
    CurrentHealth = engine::Mathf::Min(CurrentHealth - damage.damage, MaxHealth);
    if (CurrentHealth <= 0.0f && !Scheduler::IsPending(m_DeathTimer)) {
        const float delay = engine::Random::Range(MinDeathDelay, MaxDeathDelay);
        m_DeathTimer = Scheduler::Schedule(
            delay, [this] { Die(); }, this);
    }
}

void DamageHandler::Die() {
    // The component may have been disabled while the death timer ran.
    if (!IsActiveAndEnabled()) {
        return;
    }
    PlayOneShot(DeathSound, 1.0f);
    for (const std::string& name : DeathSpawnObjects) {
        engine::Transform* t = GetTransform();
        engine::SceneLoader::InstantiateTemplate(name, t->GetPosition(), t->GetRotation());
    }
    SetDamageCollidersEnabled(false);
    if (PlayerEventHub* hub = m_Hub.Get()) {
        hub->Dead.Start();
        hub->Run.Stop();
        hub->Jump.Stop();
        hub->Crouch.Stop();
        hub->Stop.Send();
    }
}

void DamageHandler::Reset() {
    // A death still pending from the last hit would otherwise strike the revived player.
    Scheduler::Cancel(m_DeathTimer);
    CurrentHealth = MaxHealth;
    SetDamageCollidersEnabled(true);
    if (PlayerEventHub* hub = m_Hub.Get()) {
        hub->Dead.Stop();
        hub->Stop.Send();
    }
}

void DamageHandler::OnFallImpact(float impact) {
    // An impact equal to the threshold is still harmless.
    if (IsDead() || !AllowFallDamage || impact <= FallImpactThreshold) {
        return;
    }
    if (!FallImpactSounds.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(FallImpactSounds.size()));
        PlayOneShot(FallImpactSounds[static_cast<size_t>(pick)],
                    engine::Random::Range(FallImpactPitch.x, FallImpactPitch.y));
    }
    // With MaxHealth 2, an impact of 0.4 costs 0.8; with the death flag set it costs the full 2,
    // which is enough for any health within the cap. Abs keeps a negative product from healing.
    Damage(engine::Mathf::Abs(DeathOnFallImpactThreshold ? MaxHealth : MaxHealth * impact));
}

void DamageHandler::PlayOneShot(const std::string& clip, float pitch) {
    if (clip.empty()) {
        return;
    }
    auto* source = GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        source = GetGameObject()->AddComponent<engine::AudioSource>();
    }
    // The pitch stays on the shared source after the call, which is why each caller passes its
    // own, 1 for the death sound.
    source->pitch = pitch;
    source->PlayOneShot(clip);
}

const std::vector<engine::Collider*>& DamageHandler::DamageColliders() {
    if (!m_CollidersCollected) {
        // Set before the search, so an empty result is remembered too. Colliders added to the
        // player later are not picked up.
        m_CollidersCollected = true;
        std::vector<engine::Collider*> all;
        GetTransform()->GetRoot()->GetGameObject()->GetComponentsInChildren<engine::Collider>(all,
                                                                                              true);
        for (engine::Collider* c : all) {
            if (c->GetGameObject()->GetLayer() == kDamageColliderLayer) {
                m_DamageColliders.push_back(c);
            }
        }
    }
    return m_DamageColliders;
}

void DamageHandler::SetDamageCollidersEnabled(bool enabled) {
    for (engine::Collider* c : DamageColliders()) {
        c->SetEnabled(enabled);
    }
}

} // namespace framework
