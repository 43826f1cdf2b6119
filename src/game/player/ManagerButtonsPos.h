#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// The touch layout lives on the HUD's canvas: a button's place is the
// anchored position of its UiRect (canvas reference units; there is no
// depth, so z is always 0). The editor's handles are anchored like the
// buttons they stand for, so the same numbers mean the same place.
engine::Vector2 LayoutPosition(const engine::GameObject& object);
void SetLayoutPosition(engine::GameObject& object, engine::Vector2 position);

// The touch-layout editor's keeper: places the jump and dash buttons (and
// the editor's handles) where the player left them, and stores the
// handles' places. Sits on an object that is active when the level starts,
// so the buttons follow the layout before the editor is ever opened.
class ManagerButtonsPos final : public engine::Component {
    PARKOUR_COMPONENT(ManagerButtonsPos, engine::Component)

public:
    static constexpr const char* kJumpX = "jumpX";
    static constexpr const char* kJumpY = "jumpY";
    static constexpr const char* kDashX = "dashX";
    static constexpr const char* kDashY = "dashY";

    // The layout keeper of the current scene.
    static engine::Handle<ManagerButtonsPos> Instance;

    engine::Handle<engine::GameObject> editorJump;
    engine::Handle<engine::GameObject> editorDash;
    engine::Handle<engine::GameObject> jumpBtn;
    engine::Handle<engine::GameObject> dashBtn;

    static void Reflect(engine::reflect::TypeBuilder<ManagerButtonsPos>& type);

    // Stores the handles' places and moves the real buttons there.
    void SavePos();

private:
    void Awake() override;
    void Start() override;
};

} // namespace game
