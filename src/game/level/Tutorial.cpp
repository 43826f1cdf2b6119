#include "game/level/Tutorial.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/Transform.h"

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
        // One hint at a time: a respawn can bring the player back into an
        // earlier volume while a later hint is still up.
        if (engine::Transform* parent = show->GetTransform()->GetParent()) {
            for (engine::Transform* sibling : parent->Children()) {
                if (sibling->GetGameObject() != show) {
                    sibling->GetGameObject()->SetActive(false);
                }
            }
        }
        show->SetActive(true);
    }
}

} // namespace game
