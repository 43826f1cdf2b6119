/*
 * Puts the layout editor's jump and dash handles back to their default places when the button on
 * this object is clicked. Awake connects the click, and onPress moves whichever handles are set,
 * then has the shared ManagerButtonsPos save.
 */
#include "game/player/ResetButtons.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Button.h"
#include "game/player/ManagerButtonsPos.h"

namespace game {

void ResetButtons::Reflect(engine::reflect::TypeBuilder<ResetButtons>& type) {
    type.Field("jumpBtn", &ResetButtons::jumpBtn)
        .Field("dashBtn", &ResetButtons::dashBtn)
        .Field("jumpButton", &ResetButtons::jumpButton)
        .Field("DashButton", &ResetButtons::DashButton);
}

void ResetButtons::Awake() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        m_Connection = button->AddClickHandler([this] { onPress(); });
    }
}

void ResetButtons::onPress() {
    if (engine::GameObject* handle = jumpBtn.Get()) {
        SetLayoutPosition(*handle, jumpButton);
    }
    if (engine::GameObject* handle = dashBtn.Get()) {
        SetLayoutPosition(*handle, DashButton);
    }
    // Saving comes last, after both handles have been moved. Without a manager the handles still
    // move, but nothing is stored.
    if (ManagerButtonsPos* manager = ManagerButtonsPos::Instance.Get()) {
        manager->SavePos();
    }
}

} // namespace game
