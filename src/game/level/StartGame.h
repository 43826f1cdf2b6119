#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

// The start countdown label: holds the on-screen controls back for four
// seconds of game time, then starts the run and removes itself.
class StartGame final : public engine::Component {
    PARKOUR_COMPONENT(StartGame, engine::Component)

public:
    static engine::Handle<StartGame> Instance;

    std::vector<engine::Handle<engine::GameObject>> controls;
    engine::Handle<engine::ui::Text> label; // taken from this object at start

    static void Reflect(engine::reflect::TypeBuilder<StartGame>& type);

    // Runs the countdown again from "3" (the pause menu closing). Does
    // nothing while this object is hidden.
    void RestartCountdown();

private:
    void Start() override;
    engine::Sequence Countdown();

    engine::SequenceHandle m_Countdown;
};

} // namespace game
