#include "game/player/LookpadScale.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/UiRect.h"

namespace game {

void LookpadScale::Reflect(engine::reflect::TypeBuilder<LookpadScale>& type) {
    type.Field("looksprite", &LookpadScale::looksprite);
}

void LookpadScale::Start() {
    const engine::GameObject* picture = looksprite.Get();
    auto* box = GetComponent<engine::ui::UiRect>();
    if (picture == nullptr || box == nullptr) {
        return;
    }
    const auto* pictureRect = picture->GetComponent<engine::ui::UiRect>();
    if (pictureRect == nullptr) {
        return;
    }
    // The picture's own size: its size beyond its anchors, as the picture
    // is pinned to a point.
    box->SetSizeDelta(pictureRect->GetLayout().sizeDelta);
    box->SetPivot({0.0f, 0.5f});
}

} // namespace game
