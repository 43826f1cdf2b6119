#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine {

struct AudioClip;

// Plays clips at its object's position. Playing time runs on the unscaled
// clock: sound goes on while game time is slowed.
class AudioSource final : public Component {
    PARKOUR_COMPONENT(AudioSource, Component)

public:
    std::string clip; // content name; resolved when played
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    static void Reflect(reflect::TypeBuilder<AudioSource>& type);

    void SetClip(const std::string& name) { clip = name; }
    void Play();
    void Stop();
    // Plays a clip over whatever this source is playing.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    bool IsPlaying() const;

    const AudioClip* GetClip() const { return m_Clip; }
    // Counts for tests and the state dump.
    int PlayCount() const { return m_PlayCount; }
    int OneShotCount() const { return m_OneShotCount; }
    const std::string& LastOneShot() const { return m_LastOneShot; }

private:
    void Awake() override;
    void OnDisable() override;

    const AudioClip* m_Clip = nullptr;
    std::string m_ResolvedName;
    float m_StartTime = 0.0f;
    float m_OneShotEnd = 0.0f;
    bool m_Playing = false;
    int m_PlayCount = 0;
    int m_OneShotCount = 0;
    std::string m_LastOneShot;
};

} // namespace engine
