#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace game {

// A checkpoint volume: the first thing to enter it moves the respawn
// position here; then the checkpoint (and toDest) is removed.
class CheckpointTrigger final : public engine::Component {
    PARKOUR_COMPONENT(CheckpointTrigger, engine::Component)

public:
    engine::Handle<engine::GameObject> toDest; // optional

    static void Reflect(engine::reflect::TypeBuilder<CheckpointTrigger>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

// The effect object of one checkpoint.
class CheckpointVisual final : public engine::Component {
    PARKOUR_COMPONENT(CheckpointVisual, engine::Component)

public:
    engine::Handle<engine::GameObject> cp_vfx;

    static void Reflect(engine::reflect::TypeBuilder<CheckpointVisual>& type);
    void HideVFX();
};

// Every checkpoint visual of the level, for level content to switch off.
class CheckpointManager final : public engine::Component {
    PARKOUR_COMPONENT(CheckpointManager, engine::Component)

public:
    std::vector<engine::Handle<CheckpointVisual>> chk;

    static void Reflect(engine::reflect::TypeBuilder<CheckpointManager>& type);
    void DeactivateVFX();
};

} // namespace game
