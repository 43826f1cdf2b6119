#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game::online {

// A stand-alone quick play with one fixed room, for trying the service.
class MenuNetwork final : public engine::Component {
    PARKOUR_COMPONENT(MenuNetwork, engine::Component)

public:
    engine::Handle<engine::GameObject> line1; // shown once the lobby lists a room

    static void Reflect(engine::reflect::TypeBuilder<MenuNetwork>& type);

    void HostGame();
    void JoinRoom();

private:
    void Awake() override;
    void Update() override;
};

} // namespace game::online
