#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Handle.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Transform;
} // namespace engine

namespace app {

// Sound through OpenAL Soft: one AL source per playing AudioSource, a pool
// of voices for one-shots, the listener on the scene's AudioListener and a
// master gain. Call Update once a frame (after the game's updates) so
// voices follow their objects. Main thread only.
class OpenAlBackend final : public engine::AudioBackend {
public:
    // Null when no sound device opens (the caller keeps the silent backend).
    static std::unique_ptr<OpenAlBackend> OpenDevice();
    // A device that renders into memory on request (tests); null without
    // the ALC_SOFT_loopback extension.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate);
    ~OpenAlBackend() override;

    void Play(const engine::AudioSource& source) override;
    void Stop(const engine::AudioSource& source) override;
    void PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip,
                     float volumeScale) override;
    void SetMasterVolume(float volume) override;
    void SetListener(const engine::Transform* listener) override;

    void Update();
    // Loopback devices only: renders frames of stereo float samples.
    void Render(float* interleavedStereo, int frames);
    int ActiveVoices() const;

private:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback);
    bool Init();
    ALuint BufferFor(const engine::AudioClip& clip);
    ALuint FreeVoice();
    void Place(ALuint alSource, const engine::AudioSource& source);

    struct Voice {
        engine::Handle<engine::AudioSource> owner;
        ALuint source = 0;
    };

    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    bool m_Loopback = false;
    std::map<std::string, ALuint> m_Buffers; // by clip path; 0 = unreadable
    std::vector<Voice> m_Playing;            // Play()ed sources
    std::array<Voice, 16> m_OneShots;
    engine::Handle<engine::Transform> m_Listener;
    bool m_HasListener = false;
};

} // namespace app
