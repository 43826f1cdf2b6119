#pragma once

#include "engine/scene/Component.h"

namespace game {

// Respawn volume: whatever enters goes back to the level manager's respawn
// position, and the advertising hooks count a death.
class SpawnerTransform final : public engine::Component {
    PARKOUR_COMPONENT(SpawnerTransform, engine::Component)

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

// Kill volume: in a timed run the entering object's damage handler dies;
// in a free run or a multiplayer room (isFreeRun) it returns to the respawn
// position instead.
class KillZone final : public engine::Component {
    PARKOUR_COMPONENT(KillZone, engine::Component)

public:
    bool isFreeRun = false;

    static void Reflect(engine::reflect::TypeBuilder<KillZone>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
