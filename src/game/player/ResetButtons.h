#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// The layout editor's reset button (a Button on this object): the two
// handles go back to their scene-given places, which are stored at once.
class ResetButtons final : public engine::Component {
    PARKOUR_COMPONENT(ResetButtons, engine::Component)

public:
    engine::Handle<engine::GameObject> jumpBtn; // the editor's jump handle
    engine::Handle<engine::GameObject> dashBtn; // the editor's dash handle
    engine::Vector2 jumpButton;                 // the handles' default places
    engine::Vector2 DashButton;

    static void Reflect(engine::reflect::TypeBuilder<ResetButtons>& type);

    void onPress();

private:
    void Awake() override;
    engine::ScopedConnection m_Connection;
};

} // namespace game
