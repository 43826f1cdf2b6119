/*
 * Decides once, at start, whether this model belongs to the local user, by asking the owner
 * component on the root object. If it does, the head is hidden by swapping a material or by
 * switching objects off.
 */
#include "game/player/HideHeadMaterial.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "framework/NetworkOwner.h"

namespace game {

namespace {
// The cast matches any class derived from NetworkOwner. Only the root's own components are
// searched, not its children, and the first match wins.
const framework::NetworkOwner* FindOwner(const engine::GameObject& root) {
    for (const auto& component : root.Components()) {
        if (const auto* owner = dynamic_cast<const framework::NetworkOwner*>(component.get())) {
            return owner;
        }
    }
    return nullptr;
}
} // namespace

void HideHeadMaterial::Reflect(engine::reflect::TypeBuilder<HideHeadMaterial>& type) {
    type.Field("invisible", &HideHeadMaterial::invisible)
        .Field("render", &HideHeadMaterial::render)
        .Field("parkourGirl", &HideHeadMaterial::parkourGirl)
        .Field("staff", &HideHeadMaterial::staff);
}

void HideHeadMaterial::Start() {
    const framework::NetworkOwner* owner = FindOwner(*GetTransform()->GetRoot()->GetGameObject());
    // A model with no owner on its root is treated like another player's and stays whole.
    if (owner == nullptr || !owner->IsMine()) {
        return; // other players see the whole model
    }
    if (parkourGirl) {
        if (engine::MeshRenderer* head = render.Get()) {
            head->material = invisible;
        }
        return;
    }
    for (auto& part : staff) {
        if (engine::GameObject* object = part.Get()) {
            object->SetActive(false);
        }
    }
}

} // namespace game
