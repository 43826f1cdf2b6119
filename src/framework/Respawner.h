#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "framework/Scheduler.h"
#include "framework/hub/HubGroup.h"

namespace framework {

class DamageHandler;

// Brings the player back: to SpawnPoint (or where it started), upright,
// with the damage handler reset. With RespawnTime above 0 a death respawns
// by itself after that many seconds. A fall out of the scene (below every
// collider) respawns at once.
class Respawner : public engine::Component {
    PARKOUR_COMPONENT(Respawner, engine::Component)

public:
    engine::Handle<engine::Transform> SpawnPoint;
    float RespawnTime = 0.0f;

    static void Reflect(engine::reflect::TypeBuilder<Respawner>& type);

    void Respawn();
    // Called by the damage handler's death (through the hub's Dead start).
    void OnDeath();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Vector3 m_StartPosition;
    engine::Quaternion m_StartRotation;
    TimerHandle m_Timer;
    HubGroup m_Group;
    engine::ScopedConnection m_FallOut;
};

} // namespace framework
