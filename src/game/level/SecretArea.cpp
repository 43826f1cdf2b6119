/*
 * Teleports whatever enters one of two volumes to a linked transform, and reports an achievement
 * on the way out. The target's position is read at the moment of entry, so a target that has moved
 * since loading still works.
 */
#include "game/level/SecretArea.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/level/LevelVolume.h"
#include "platform/GameService.h"

namespace game {

void SecretAreaEntry::Reflect(engine::reflect::TypeBuilder<SecretAreaEntry>& type) {
    type.Field("secretArea", &SecretAreaEntry::secretArea);
}

void SecretAreaEntry::OnTriggerEnter(engine::Collider& other) {
    if (engine::Transform* target = secretArea.Get()) {
        MoveEnteringObject(other, target->GetPosition());
    }
}

void SecretAreaExit::Reflect(engine::reflect::TypeBuilder<SecretAreaExit>& type) {
    type.Field("pos", &SecretAreaExit::pos);
}

void SecretAreaExit::OnTriggerEnter(engine::Collider& other) {
    if (engine::Transform* target = pos.Get()) {
        MoveEnteringObject(other, target->GetPosition());
    }
    // Does not depend on the teleport above: progress is reported even when pos is unset, and
    // again on each later exit while the user is signed in.
    platform::GameService& service = platform::GameService::Instance();
    if (service.IsSignedIn()) {
        service.ReportProgress(service.Settings().secretAreaAchievement, 100.0);
    }
}

} // namespace game
