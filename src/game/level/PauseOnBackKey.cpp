/*
 * Turns a press of one button into a single step through the pause menu, picking the step from the
 * panel that is visible at that moment. It keeps no menu state of its own and calls the same
 * PauseMenu methods that opened the panels.
 */
#include "game/level/PauseOnBackKey.h"

#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "game/level/UIController.h"

namespace game {

namespace {
// Asks for visibility in the hierarchy, so a panel under a hidden parent does not count as shown.
bool IsShown(const engine::Handle<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o != nullptr && o->ActiveInHierarchy();
}
} // namespace

void PauseOnBackKey::Reflect(engine::reflect::TypeBuilder<PauseOnBackKey>& type) {
    type.Field("menu", &PauseOnBackKey::menu);
}

void PauseOnBackKey::Start() {
    if (menu.Get() == nullptr) {
        menu = GetGameObject()->GetComponent<PauseMenu>();
    }
}

bool PauseOnBackKey::ResultsShown() const {
    const UIController* hud = UIController::Instance.Get();
    return hud != nullptr && (IsShown(hud->endGameWindow) || IsShown(hud->deadScreen));
}

void PauseOnBackKey::Update() {
    if (!engine::Input::GetButtonDown(kButton)) {
        return;
    }
    PauseMenu* pause = menu.Get();
    if (pause == nullptr || ResultsShown()) {
        return;
    }
    // Sub-panels are tested before the plain toggle, which would otherwise flip the menu
    // underneath them. From the customise panel, three presses lead to the options, to the pause
    // menu and back to the game.
    if (IsShown(pause->ControlsPage)) {
        pause->OpenControls();
    } else if (IsShown(pause->Customise)) {
        pause->OpenCustomPanel();
    } else if (IsShown(pause->Options)) {
        pause->OpenSettinga();
    } else {
        pause->ToggleMenu();
    }
}

} // namespace game
