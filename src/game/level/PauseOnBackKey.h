#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/level/PauseMenu.h"

namespace game {

// The Escape key (and the gamepad's Start, mapped to the same button) works
// the pause menu as its on-screen pause button does: the first press pauses,
// the next one resumes. From the options or customise panel a press goes
// back one panel, and it does nothing over the results or death screen,
// where resuming would run a finished level on.
class PauseOnBackKey final : public engine::Component {
    PARKOUR_COMPONENT(PauseOnBackKey, engine::Component)

public:
    static constexpr const char* kButton = "Escape";

    engine::Handle<PauseMenu> menu; // the pause menu on this object when unset

    static void Reflect(engine::reflect::TypeBuilder<PauseOnBackKey>& type);

private:
    void Start() override;
    void Update() override;
    bool ResultsShown() const;
};

} // namespace game
