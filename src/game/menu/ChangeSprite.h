#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"

#include <string>
#include <string_view>

namespace game {

// The map chooser of the room creation: each dropdown entry names the
// scene of the new room and a preview picture.
class ChangeSprite final : public engine::Component {
    PARKOUR_COMPONENT(ChangeSprite, engine::Component)

public:
    // The room-creation panel; until it has its own component the chosen
    // scene is kept in SceneNameGame here, where the room creation reads it.
    engine::Handle<engine::GameObject> createRoom;
    engine::Handle<engine::ui::Image> source;
    std::string roof, area, area2, office, chamber, skyscrapper, parking, storage, streets, sunset,
        towers, streets2, constraction, escape; // sprite names
    std::string SceneNameGame;

    static constexpr int kMapCount = 14;

    static void Reflect(engine::reflect::TypeBuilder<ChangeSprite>& type);

    // The dropdown's change event. An entry outside 0..13 changes nothing.
    void ChangeSpr(int dropvalue);
    // The scene name of a chooser entry; empty outside 0..13.
    static std::string_view SceneOfEntry(int entry);

private:
    void Awake() override;

    // Leaves the widget with this component.
    engine::ScopedConnection m_Connection;
};

} // namespace game
