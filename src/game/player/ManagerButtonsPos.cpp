/*
 * Keeps two pairs of objects in step: the real jump and dash buttons, and the editor handles that
 * stand for them. Start copies from the stored numbers to the buttons and on to the handles;
 * SavePos goes the other way, from the handles to storage and to the buttons. Empty handles are
 * skipped throughout.
 */
#include "game/player/ManagerButtonsPos.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiRect.h"

namespace game {

// An object without a UiRect reads as the default Vector2, and SetLayoutPosition leaves such an
// object alone.
engine::Vector2 LayoutPosition(const engine::GameObject& object) {
    const auto* rect = object.GetComponent<engine::ui::UiRect>();
    return rect != nullptr ? rect->GetLayout().anchoredPosition : engine::Vector2{};
}

void SetLayoutPosition(engine::GameObject& object, engine::Vector2 position) {
    if (auto* rect = object.GetComponent<engine::ui::UiRect>()) {
        rect->SetAnchoredPosition(position);
    }
}

namespace {
void Place(const engine::Handle<engine::GameObject>& object, engine::Vector2 position) {
    if (engine::GameObject* o = object.Get()) {
        SetLayoutPosition(*o, position);
    }
}

// An empty leader leaves the follower where it is.
void Follow(const engine::Handle<engine::GameObject>& follower,
            const engine::Handle<engine::GameObject>& leader) {
    if (const engine::GameObject* o = leader.Get()) {
        Place(follower, LayoutPosition(*o));
    }
}

void Store(const char* keyX, const char* keyY, const engine::Handle<engine::GameObject>& handle) {
    if (const engine::GameObject* o = handle.Get()) {
        const engine::Vector2 position = LayoutPosition(*o);
        engine::PlayerPrefs::SetFloat(keyX, position.x);
        engine::PlayerPrefs::SetFloat(keyY, position.y);
    }
}
} // namespace

engine::Handle<ManagerButtonsPos> ManagerButtonsPos::Instance;

void ManagerButtonsPos::Reflect(engine::reflect::TypeBuilder<ManagerButtonsPos>& type) {
    type.Field("editorJump", &ManagerButtonsPos::editorJump)
        .Field("editorDash", &ManagerButtonsPos::editorDash)
        .Field("jumpBtn", &ManagerButtonsPos::jumpBtn)
        .Field("dashBtn", &ManagerButtonsPos::dashBtn);
}

void ManagerButtonsPos::Awake() {
    Instance = this;
}

void ManagerButtonsPos::Start() {
    Instance = this;
    // The jumpX key stands for the whole layout, as SavePos writes both buttons' places in one
    // call.
    if (!engine::PlayerPrefs::HasKey(kJumpX)) {
        return; // never saved: the buttons keep their scene places
    }
    using engine::PlayerPrefs::GetFloat;
    Place(jumpBtn, {GetFloat(kJumpX), GetFloat(kJumpY)});
    Place(dashBtn, {GetFloat(kDashX), GetFloat(kDashY)});
    // The handles copy the buttons, so this has to come after both buttons are placed.
    Follow(editorJump, jumpBtn);
    Follow(editorDash, dashBtn);
}

void ManagerButtonsPos::SavePos() {
    // The handles are the source here, since they are what the player moved.
    Store(kJumpX, kJumpY, editorJump);
    Store(kDashX, kDashY, editorDash);
    Follow(jumpBtn, editorJump);
    Follow(dashBtn, editorDash);
}

} // namespace game
