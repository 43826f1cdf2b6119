/*
 * Keeps the master volume and tracks the current listener, passing both on to the backend in use.
 * The listener enabled last is the current one.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace engine {

namespace {
float g_MasterVolume = 1.0f;
Handle<AudioListener> g_Listener;
} // namespace

float AudioListener::GetVolume() {
    return g_MasterVolume;
}

void AudioListener::SetVolume(float volume) {
    // Clamped before it is stored, so 1.5 is kept and sent as 1.
    g_MasterVolume = Mathf::Clamp01(volume);
    CurrentAudioBackend().SetMasterVolume(g_MasterVolume);
}

AudioListener* AudioListener::Current() {
    return g_Listener.Get();
}

void AudioListener::OnEnable() {
    g_Listener.Reset(this);
    CurrentAudioBackend().SetListener(GetTransform());
}

void AudioListener::OnDisable() {
    // If B was enabled after A, disabling A must leave B in place.
    if (g_Listener.Get() == this) {
        g_Listener.Reset();
        CurrentAudioBackend().SetListener(nullptr);
    }
}

void RegisterAudioTypes() {
    RegisterComponent<AudioSource>();
    RegisterComponent<AudioListener>();
}

} // namespace engine
