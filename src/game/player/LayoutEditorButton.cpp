/*
 * Turns a click into Press, which shows or hides the editor panel according to the open flag.
 */
#include "game/player/LayoutEditorButton.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Button.h"
#include "game/player/ManagerButtonsPos.h"

namespace game {

void LayoutEditorButton::Reflect(engine::reflect::TypeBuilder<LayoutEditorButton>& type) {
    type.Field("editor", &LayoutEditorButton::editor).Field("open", &LayoutEditorButton::open);
}

void LayoutEditorButton::Awake() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        m_Connection = button->AddClickHandler([this] { Press(); });
    }
}

void LayoutEditorButton::Press() {
    // The closing button saves before the panel goes off. With no layout keeper in the scene the
    // save is skipped, but the panel still closes.
    if (!open) {
        if (ManagerButtonsPos* manager = ManagerButtonsPos::Instance.Get()) {
            manager->SavePos();
        }
    }
    if (engine::GameObject* panel = editor.Get()) {
        panel->SetActive(open);
    }
}

} // namespace game
