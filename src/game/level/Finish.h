#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace game {

// The finish volume: ends the run (not in a multiplayer room).
class EndTrigger final : public engine::Component {
    PARKOUR_COMPONENT(EndTrigger, engine::Component)

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

// The finish flag: touched by the player, it sinks along its own down axis
// until its local height is below kSunkHeight.
class FlagTrigger final : public engine::Component {
    PARKOUR_COMPONENT(FlagTrigger, engine::Component)

public:
    engine::Handle<engine::Transform> flag;
    bool moveFlag = false;

    static constexpr float kSinkSpeed = 3.0f;
    static constexpr float kSunkHeight = -13.0f;

    static void Reflect(engine::reflect::TypeBuilder<FlagTrigger>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
    void Update() override;
};

} // namespace game
