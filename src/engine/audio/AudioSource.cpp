/*
 * Keeps the playing state of a sound source and the choice of backend. Play and PlayOneShot record
 * times on the unscaled clock before they call the backend. IsPlaying answers from that record and
 * does not ask the backend, so it works the same with the silent one.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
class SilentAudioBackend final : public AudioBackend {};
SilentAudioBackend g_Silent;
AudioBackend* g_Backend = nullptr;
} // namespace

AudioBackend& CurrentAudioBackend() {
    return g_Backend != nullptr ? *g_Backend : g_Silent;
}

void SetAudioBackend(AudioBackend* backend) {
    g_Backend = backend;
}

void AudioSource::Reflect(reflect::TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute);
}

void AudioSource::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    // Looks the name up again when it changed or when the last lookup found nothing, so a clip
    // registered since then is picked up.
    if (m_ResolvedName != clip || (m_Clip == nullptr && !clip.empty())) {
        m_Clip = clip.empty() ? nullptr : AudioClip::Find(clip);
        m_ResolvedName = clip;
    }
    if (m_Clip == nullptr) {
        m_Playing = false;
        return;
    }
    m_Playing = true;
    m_StartTime = Time::GetUnscaledTime();
    ++m_PlayCount;
    CurrentAudioBackend().Play(*this);
}

void AudioSource::Stop() {
    // The flag stays set when a clip runs out by itself, so a later Stop still reaches the
    // backend.
    if (m_Playing) {
        m_Playing = false;
        CurrentAudioBackend().Stop(*this);
    }
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (oneShot == nullptr) {
        return;
    }
    ++m_OneShotCount;
    m_LastOneShot = oneShot->name;
    const float duration = oneShot->length / Mathf::Max(Mathf::Abs(pitch), 0.01f);
    // The latest end wins, so a short one-shot does not hide a longer one still sounding.
    m_OneShotEnd = Mathf::Max(m_OneShotEnd, Time::GetUnscaledTime() + duration);
    CurrentAudioBackend().PlayOneShot(*this, *oneShot, volumeScale);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    PlayOneShot(AudioClip::Find(clipName), volumeScale);
}

bool AudioSource::IsPlaying() const {
    const float now = Time::GetUnscaledTime();
    if (now < m_OneShotEnd) {
        return true;
    }
    if (!m_Playing || m_Clip == nullptr) {
        return false;
    }
    if (loop) {
        return true;
    }
    // Worked out from the current pitch: 3 seconds at pitch -1.5 last 2. The floor of 0.01 avoids
    // dividing by zero at pitch 0.
    const float duration = m_Clip->length / Mathf::Max(Mathf::Abs(pitch), 0.01f);
    return now < m_StartTime + duration;
}

} // namespace engine
