#pragma once

namespace engine {

class AudioSource;
struct AudioClip;

// Where sources send their sound. The sources keep all state (clip, pitch,
// volume, playing) themselves, so the silent backend, used headless and when
// no sound device opens, behaves like a real one for game code. Called on
// the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource&) {}
    virtual void Stop(const AudioSource&) {}
    virtual void PlayOneShot(const AudioSource&, const AudioClip&, float /*volumeScale*/) {}
    virtual void SetMasterVolume(float) {}
    virtual void SetListener(const class Transform*) {}
};

// The backend in use: the silent one unless the app installed another.
AudioBackend& CurrentAudioBackend();
// Installs a backend (not owned); null returns to the silent one.
void SetAudioBackend(AudioBackend* backend);

} // namespace engine
