/*
 * Plays keyframed clips on the transforms of an object, blending from an outgoing track to a
 * current one during a fade. Play and CrossFade both go through Begin, which finds the clip, binds
 * its curves to transforms and writes the first pose when there is no fade. LateUpdate then moves
 * the track times on and applies the poses. Tracks hold plain pointers to clips, so a clip must
 * stay alive while a track names it.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

void Animation::Reflect(reflect::TypeBuilder<Animation>& type) {
    type.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically);
}

void Animation::Awake() {
    // Load the listed clips and size the bindings now, so a state change
    // in the middle of a level reads no file and allocates nothing.
    size_t curves = 0;
    for (const std::string& name : clips) {
        if (const AnimationClip* found = AnimationClip::Find(name)) {
            curves = found->curves.size() > curves ? found->curves.size() : curves;
        }
    }
    // Both tracks get the largest count, since Begin swaps them: clips of 3 and 7 curves reserve 7
    // in each.
    m_Current.bindings.reserve(curves);
    m_Previous.bindings.reserve(curves);
}

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty()) {
        Play(clip);
    }
}

bool Animation::Play(std::string_view name) {
    return Begin(name, 0.0f);
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    return Begin(name, fadeLength);
}

bool Animation::Begin(std::string_view name, float fade) {
    const AnimationClip* found = AnimationClip::Find(name);
    if (found == nullptr) {
        Debug::LogFormat("{}: no animation clip '{}'", GetGameObject()->GetPath(), name);
        return false;
    }
    if (fade > 0.0f && m_Playing) {
        // The swap keeps both binding buffers, and the outgoing clip runs on from its present
        // time. If a fade was already under way, its older track lands in m_Current and is
        // overwritten below.
        std::swap(m_Previous, m_Current);
    } else {
        m_Previous.clip = nullptr;
    }
    m_Current.clip = found;
    m_Current.time = 0.0f;
    Bind(m_Current);
    m_Fade = m_Previous.clip != nullptr ? fade : 0.0f;
    m_FadeElapsed = 0.0f;
    m_Playing = true;
    // Without a fade the first pose shows at once; with one, the weight of 0 makes Apply return
    // and the first blend waits for LateUpdate.
    Apply(m_Current, m_Fade > 0.0f ? 0.0f : 1.0f);
    return true;
}

void Animation::Bind(Track& track) {
    track.bindings.assign(track.clip->curves.size(), Binding{});
    for (size_t i = 0; i < track.clip->curves.size(); ++i) {
        const std::string& path = track.clip->curves[i].path;
        // Paths are resolved once per start, so Apply searches for nothing; it skips a null
        // target.
        track.bindings[i].target = path.empty() ? GetTransform() : GetTransform()->Find(path);
    }
}

// The transforms keep the pose they have; nothing is reset.
void Animation::Stop() {
    m_Playing = false;
    m_Previous.clip = nullptr;
}

bool Animation::IsPlaying() const {
    return m_Playing;
}

bool Animation::IsPlaying(std::string_view name) const {
    return m_Playing && m_Current.clip != nullptr && m_Current.clip->name == name;
}

const std::string& Animation::CurrentClipName() const {
    static const std::string none;
    return m_Playing && m_Current.clip != nullptr ? m_Current.clip->name : none;
}

// Blends from what the transform holds now towards the sample: x at 2, a sample of 6 and weight
// 0.25 give 3. The order of Apply calls therefore matters.
void Animation::Apply(const Track& track, float weight) {
    if (track.clip == nullptr || weight <= 0.0f) {
        return;
    }
    for (size_t i = 0; i < track.clip->curves.size(); ++i) {
        Transform* target = track.bindings[i].target;
        if (target == nullptr) {
            continue;
        }
        const AnimationCurve& curve = track.clip->curves[i];
        const Vector3 value = curve.Sample(track.time);
        switch (curve.property) {
        case AnimationCurve::Property::Position:
            target->SetLocalPosition(Vector3::Lerp(target->GetLocalPosition(), value, weight));
            break;
        case AnimationCurve::Property::Rotation:
            target->SetLocalRotation(
                Quaternion::Slerp(target->GetLocalRotation(), Quaternion::Euler(value), weight));
            break;
        case AnimationCurve::Property::Scale:
            target->SetLocalScale(Vector3::Lerp(target->GetLocalScale(), value, weight));
            break;
        }
    }
}

void Animation::LateUpdate() {
    if (!m_Playing || m_Current.clip == nullptr) {
        return;
    }
    const float dt = Time::GetDeltaTime();
    auto advance = [dt](Track& track) {
        track.time += dt;
        if (track.clip->loop && track.clip->length > 0.0f) {
            // With length 2, a time of 2.1 wraps to 0.1. A clip that does not loop runs past its
            // end, where Sample holds the last key.
            track.time = Mathf::Repeat(track.time, track.clip->length);
        }
    };
    advance(m_Current);
    float weight = 1.0f;
    if (m_Previous.clip != nullptr) {
        advance(m_Previous);
        m_FadeElapsed += dt;
        weight = m_Fade > 0.0f ? Mathf::Clamp01(m_FadeElapsed / m_Fade) : 1.0f;
        // The outgoing pose goes first at full weight, so the current one blends over it rather
        // than over last frame's result.
        Apply(m_Previous, 1.0f);
        if (weight >= 1.0f) {
            m_Previous.clip = nullptr;
        }
    }
    Apply(m_Current, weight);
    // Tested after Apply, so the final pose is written before playback ends.
    if (!m_Current.clip->loop && m_Current.time >= m_Current.clip->length) {
        m_Playing = false;
    }
}

} // namespace engine
