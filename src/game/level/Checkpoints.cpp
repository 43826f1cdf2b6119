/*
 * Passes a touched checkpoint's position to the GameManager, where it becomes the spawn position,
 * and uses the checkpoint up. Effects are handled apart from that: a manager walks its list of
 * visuals, and each one switches off its own effect object. Handles are resolved at the moment of
 * use, and a null one is skipped.
 */
#include "game/level/Checkpoints.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/level/GameManager.h"

namespace game {

void CheckpointTrigger::Reflect(engine::reflect::TypeBuilder<CheckpointTrigger>& type) {
    type.Field("toDest", &CheckpointTrigger::toDest);
}

void CheckpointTrigger::OnTriggerEnter(engine::Collider&) {
    // Several colliders can enter in one step; the checkpoint counts once.
    if (GetGameObject()->IsDestroyRequested()) {
        return;
    }
    // A missing manager only skips the move; the checkpoint is still used up.
    if (GameManager* manager = GameManager::instance.Get()) {
        manager->spawnPosition = GetTransform()->GetPosition();
    }
    if (engine::GameObject* extra = toDest.Get()) {
        engine::Object::Destroy(extra);
    }
    engine::Object::Destroy(GetGameObject());
}

void CheckpointVisual::Reflect(engine::reflect::TypeBuilder<CheckpointVisual>& type) {
    type.Field("cp_vfx", &CheckpointVisual::cp_vfx);
}

void CheckpointVisual::HideVFX() {
    if (engine::GameObject* vfx = cp_vfx.Get()) {
        vfx->SetActive(false);
    }
}

void CheckpointManager::Reflect(engine::reflect::TypeBuilder<CheckpointManager>& type) {
    type.Field("chk", &CheckpointManager::chk);
}

void CheckpointManager::DeactivateVFX() {
    for (const auto& visual : chk) {
        if (CheckpointVisual* v = visual.Get()) {
            v->HideVFX();
        }
    }
}

} // namespace game
