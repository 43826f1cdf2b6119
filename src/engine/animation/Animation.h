#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationClip;

// Plays named clips of keyframed transforms on its object and children;
// CrossFade blends from the clip that was playing over a fade time. Sampled
// after the frame's updates, in game time.
class Animation final : public Component {
    PARKOUR_COMPONENT(Animation, Component)

public:
    std::vector<std::string> clips; // clips this component may play
    std::string clip;               // played when enabled, if set
    bool playAutomatically = false;

    static void Reflect(reflect::TypeBuilder<Animation>& type);

    // False (and one log line) when the clip is unknown.
    bool Play(std::string_view name);
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    const std::string& CurrentClipName() const;

private:
    struct Binding {
        Transform* target = nullptr;
    };
    struct Track {
        const AnimationClip* clip = nullptr;
        std::vector<Binding> bindings; // one per curve
        float time = 0.0f;
    };
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    bool Begin(std::string_view name, float fade);
    void Bind(Track& track);
    void Apply(const Track& track, float weight);

    Track m_Current;
    Track m_Previous;
    float m_Fade = 0.0f;
    float m_FadeElapsed = 0.0f;
    bool m_Playing = false;
};

} // namespace engine
