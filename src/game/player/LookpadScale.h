#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// Fits this look pad's touch box to a picture when the scene starts: the
// box takes the picture's size and reaches right from this object's
// place, so it covers the picture drawn from its left edge.
class LookpadScale final : public engine::Component {
    PARKOUR_COMPONENT(LookpadScale, engine::Component)

public:
    engine::Handle<engine::GameObject> looksprite;

    static void Reflect(engine::reflect::TypeBuilder<LookpadScale>& type);

private:
    void Start() override;
};

} // namespace game
