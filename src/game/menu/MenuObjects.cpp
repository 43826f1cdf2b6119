#include "game/menu/MenuObjects.h"

#include "engine/ui/UiTween.h"

namespace game {

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    SetShown(object.Get(), shown);
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object == nullptr) {
        return;
    }
    auto* tween = object->GetComponent<engine::ui::UiTween>();
    if (tween == nullptr || !object->GetTransform()->GetParent() ||
        !object->GetTransform()->GetParent()->GetGameObject()->ActiveInHierarchy()) {
        // A tween under a hidden parent would never run: switch at once.
        object->SetActive(shown);
        return;
    }
    if (shown) {
        tween->Open();
    } else if (object->ActiveSelf()) {
        tween->Close();
    }
}

} // namespace game
