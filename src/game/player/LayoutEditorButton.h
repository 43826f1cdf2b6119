#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// A button of the settings panel (a Button on this object) that opens the
// touch-layout editor, or closes it with the layout saved.
class LayoutEditorButton final : public engine::Component {
    PARKOUR_COMPONENT(LayoutEditorButton, engine::Component)

public:
    engine::Handle<engine::GameObject> editor;
    bool open = true; // false: the editor's save-and-close button

    static void Reflect(engine::reflect::TypeBuilder<LayoutEditorButton>& type);

    void Press();

private:
    void Awake() override;
    engine::ScopedConnection m_Connection;
};

} // namespace game
