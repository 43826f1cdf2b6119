#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// A tutorial hint volume: the player entering swaps one hint for another;
// the shown hint hides every other hint beside it.
class Tutorial final : public engine::Component {
    PARKOUR_COMPONENT(Tutorial, engine::Component)

public:
    engine::Handle<engine::GameObject> toDeactive; // optional
    engine::Handle<engine::GameObject> toActive;   // optional

    static void Reflect(engine::reflect::TypeBuilder<Tutorial>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
