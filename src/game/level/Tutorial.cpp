#include "game/level/Tutorial.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"

namespace game {

void Tutorial::Reflect(engine::reflect::TypeBuilder<Tutorial>& type) {
    type.Field("toDeactive", &Tutorial::toDeactive).Field("toActive", &Tutorial::toActive);
}

void Tutorial::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) {
        return;
    }
    if (engine::GameObject* hide = toDeactive.Get()) {
        hide->SetActive(false);
    }
    if (engine::GameObject* show = toActive.Get()) {
        show->SetActive(true);
    }
}

} // namespace game
