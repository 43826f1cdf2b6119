#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The ears of the scene (the player's camera) and the master volume.
class AudioListener final : public Component {
    PARKOUR_COMPONENT(AudioListener, Component)

public:
    // Master volume 0..1 for every source; not stored.
    static float GetVolume();
    static void SetVolume(float volume);
    // The enabled listener, or null.
    static AudioListener* Current();

private:
    void OnEnable() override;
    void OnDisable() override;
};

void RegisterAudioTypes();

} // namespace engine
