/*
 * Reacts to the finish being reached. EndTrigger passes the entry of any collider on to
 * GameManager::GameEnd outside network mode, while FlagTrigger sets moveFlag for the player and
 * lets Update lower the flag frame by frame. Neither class depends on the other.
 */
#include "game/level/Finish.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Time.h"
#include "game/level/GameManager.h"
#include "game/level/GameMode.h"

namespace game {

void EndTrigger::OnTriggerEnter(engine::Collider&) {
    if (IsNetworkMode()) {
        return;
    }
    if (GameManager* manager = GameManager::instance.Get()) {
        manager->GameEnd();
    }
}

void FlagTrigger::Reflect(engine::reflect::TypeBuilder<FlagTrigger>& type) {
    type.Field("flag", &FlagTrigger::flag).Field("moveFlag", &FlagTrigger::moveFlag);
}

void FlagTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) {
        moveFlag = true;
    }
}

void FlagTrigger::Update() {
    engine::Transform* pole = flag.Get();
    if (!moveFlag || pole == nullptr) {
        return;
    }
    // At 3 units a second, an unrotated, unscaled flag starting at local height 2 needs about 5
    // seconds to pass -13.
    pole->Translate(engine::Vector3::Down() * (kSinkSpeed * engine::Time::GetDeltaTime()));
    if (pole->GetLocalPosition().y < kSunkHeight) {
        moveFlag = false;
    }
}

} // namespace game
