#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>

namespace game {

class ac_PlayerActivitySound;

// On the soldier's model: gives the player's moves the soldier's own jump,
// dash, slide and ledge sounds, then removes itself.
class SoldierChangeAudio final : public engine::Component {
    PARKOUR_COMPONENT(SoldierChangeAudio, engine::Component)

public:
    std::string jump;
    std::string jump2;
    std::string dash;
    std::string dash2;
    std::string groundSlide;
    std::string ledgeGrab;
    // The player's activity sounds; the first one under the player when unset.
    engine::Handle<ac_PlayerActivitySound> main;

    static void Reflect(engine::reflect::TypeBuilder<SoldierChangeAudio>& type);

private:
    void Start() override;
};

} // namespace game
