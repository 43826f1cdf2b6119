#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

// On a skin model of a networked player: the copy the local user controls
// hides its own head, so it does not block the first-person view.
class HideHeadMaterial final : public engine::Component {
    PARKOUR_COMPONENT(HideHeadMaterial, engine::Component)

public:
    engine::Material invisible;
    engine::Handle<engine::MeshRenderer> render; // the head's renderer
    bool parkourGirl = false;                    // hide through render's material
    std::vector<engine::Handle<engine::GameObject>> staff;

    static void Reflect(engine::reflect::TypeBuilder<HideHeadMaterial>& type);

private:
    void Start() override;
};

} // namespace game
