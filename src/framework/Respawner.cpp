/*
 * Puts the player back at a spawn pose after a death or a fall out of the scene. Both triggers are
 * connected in OnEnable and end in Respawn: a death goes through an optional timer, a fall calls
 * it directly. Respawn moves the player, turns the view, stops motion through the hub and resets
 * the damage handler, skipping the parts whose component is absent. OnDisable undoes both
 * connections and the timer.
 */
#include "framework/Respawner.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "framework/DamageHandler.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerEventHub.h"

namespace framework {

void Respawner::Reflect(engine::reflect::TypeBuilder<Respawner>& type) {
    type.Field("SpawnPoint", &Respawner::SpawnPoint).Field("RespawnTime", &Respawner::RespawnTime);
}

void Respawner::Awake() {
    // The pose at Awake is the fallback that Respawn uses while SpawnPoint is unset or its object
    // is gone.
    m_StartPosition = GetTransform()->GetPosition();
    m_StartRotation = GetTransform()->GetRotation();
}

void Respawner::OnEnable() {
    if (PlayerEventHub* hub = GetComponent<PlayerEventHub>()) {
        m_Group = hub->Register();
        m_Group.OnStart(hub->Dead, [this] { OnDeath(); });
    }
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        m_FallOut = world->GetFallOutGuard().FellOut.Connect(
            [this](engine::GameObject& object, bool& handled) {
                // The signal reports any object that fell, so only this one is answered. Setting
                // handled tells later listeners that the fall is dealt with, and a fall already
                // handled is left alone.
                if (!handled && &object == GetGameObject()) {
                    Respawn();
                    handled = true;
                }
            });
    }
}

void Respawner::OnDisable() {
    m_Group.Clear();
    m_FallOut.Disconnect();
    Scheduler::Cancel(m_Timer);
}

void Respawner::OnDeath() {
    if (RespawnTime > 0.0f) {
        // Only one respawn may be waiting: another death replaces the timer and starts the full
        // delay again.
        Scheduler::Cancel(m_Timer);
        m_Timer = Scheduler::Schedule(
            RespawnTime, [this] { Respawn(); }, this);
    }
}

void Respawner::Respawn() {
    engine::Vector3 position = m_StartPosition;
    engine::Quaternion rotation = m_StartRotation;
    if (engine::Transform* spawn = SpawnPoint.Get()) {
        position = spawn->GetPosition();
        rotation = spawn->GetRotation();
    }
    PlayerEventHub* hub = GetComponent<PlayerEventHub>();
    // When a component serves Position, the move goes through it so that its own idea of the place
    // stays in step; the transform is written directly only when nobody serves the value.
    if (hub != nullptr && hub->Position.IsServed()) {
        hub->Position.Set(position);
    } else {
        GetTransform()->SetPosition(position);
    }
    if (FirstPersonCamera* camera = GetComponentInChildren<FirstPersonCamera>()) {
        // Only the spawn's yaw is used and pitch becomes 0: a spawn turned 90 degrees gives the
        // look rotation (0, 90), whatever its tilt.
        camera->SetRotation({0.0f, rotation.EulerAngles().y});
    } else {
        GetTransform()->SetRotation(rotation);
    }
    if (hub != nullptr) {
        hub->Stop.Send();
    }
    if (DamageHandler* damage = GetComponent<DamageHandler>()) {
        damage->Reset();
    }
}

} // namespace framework
