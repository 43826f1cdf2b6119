#include "game/player/ChangePlayerSkin.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/parkour/ac_FPParkour.h"

namespace game {

void ChangePlayerSkin::Reflect(engine::reflect::TypeBuilder<ChangePlayerSkin>& type) {
    type.Field("playerObject", &ChangePlayerSkin::playerObject);
}

int ChangePlayerSkin::ShownSkin(int stored) const {
    const int count = static_cast<int>(playerObject.size());
    return stored >= 0 && stored < count ? stored : 0;
}

void ChangePlayerSkin::Start() {
    if (!engine::PlayerPrefs::HasKey(kSkinKey) || playerObject.empty()) {
        return; // the models keep what the scene gives them
    }
    // A stored index without a model (an older build had more skins, or the
    // file was edited) shows the default rather than no body at all.
    const int shown = ShownSkin(engine::PlayerPrefs::GetInt(kSkinKey));
    for (auto& model : playerObject) {
        if (engine::GameObject* object = model.Get()) {
            object->SetActive(false);
        }
    }
    if (engine::GameObject* object = playerObject[static_cast<size_t>(shown)].Get()) {
        object->SetActive(true);
        ShowArmsOf(object->GetName());
    }
}

void ChangePlayerSkin::ShowArmsOf(const std::string& model) {
    const ac_FPParkour* parkour = GetComponent<ac_FPParkour>();
    engine::GameObject* arms = parkour != nullptr ? parkour->ParkourArm() : nullptr;
    if (arms == nullptr || arms->GetTransform()->Find(model) == nullptr) {
        return; // arms without a set for this model keep what they show
    }
    for (engine::Transform* set : arms->GetTransform()->Children()) {
        set->GetGameObject()->SetActive(set->GetGameObject()->GetName() == model);
    }
}

} // namespace game
