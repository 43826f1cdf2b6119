#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>

namespace engine {
class AudioSource;
}

namespace game {

// A sound that plays once, the first time anything enters the trigger
// volume on this object, optionally creating an object there as it fires.
class ac_TriggerAudio final : public engine::Component {
    PARKOUR_COMPONENT(ac_TriggerAudio, engine::Component)

public:
    engine::Handle<engine::AudioSource> m_Audio;
    std::string cake; // template created when the volume fires; empty for none
    bool triggered = false;

    static void Reflect(engine::reflect::TypeBuilder<ac_TriggerAudio>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
