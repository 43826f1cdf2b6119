#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "framework/hub/HubGroup.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class ac_FPParkourEventHandler;

// The moves' voice: a start or stop of a parkour activity, or the pull-up
// over a ledge, plays one clip of its slot at a random pitch through the
// audio source on this object. Empty clip names are empty slots.
class ac_PlayerActivitySound final : public engine::Component {
    PARKOUR_COMPONENT(ac_PlayerActivitySound, engine::Component)

public:
    using ClipList = std::vector<std::string>;
    static constexpr engine::Vector2 kDefaultPitch{1.0f, 1.5f};

    engine::Vector2 DashStartPitch = kDefaultPitch;
    ClipList DashStartSounds;
    engine::Vector2 DashStopPitch = kDefaultPitch;
    ClipList DashStopSounds;
    engine::Vector2 GroundSlideStartPitch = kDefaultPitch;
    ClipList GroundSlideStartSounds;
    engine::Vector2 GroundSlideStopPitch = kDefaultPitch;
    ClipList GroundSlideStopSounds;
    engine::Vector2 LedgeGrabStartPitch = kDefaultPitch;
    ClipList LedgeGrabStartSounds;
    engine::Vector2 LedgeGrabUpPitch = kDefaultPitch;
    ClipList LedgeGrabUpSounds;
    engine::Vector2 LedgeGrabStopPitch = kDefaultPitch;
    ClipList LedgeGrabStopSounds;
    engine::Vector2 WallHangStartPitch = kDefaultPitch;
    ClipList WallHangStartSounds;
    engine::Vector2 WallHangStopPitch = kDefaultPitch;
    ClipList WallHangStopSounds;
    engine::Vector2 WallRunStartPitch = kDefaultPitch;
    ClipList WallRunStartSounds;
    engine::Vector2 WallRunStopPitch = kDefaultPitch;
    ClipList WallRunStopSounds;
    engine::Vector2 JumpPitch = kDefaultPitch;
    ClipList JumpSounds;
    engine::Vector2 DoubleJumpPitch = kDefaultPitch;
    ClipList DoubleJumpSounds;
    engine::Vector2 WallJumpPitch = kDefaultPitch;
    ClipList WallJumpSounds;

    static void Reflect(engine::reflect::TypeBuilder<ac_PlayerActivitySound>& type);

    // The pitch a slot plays at: the time scale for exactly (1, 1), else a
    // uniform pick in the range times the time scale.
    static float PickPitch(const engine::Vector2& range);
    // Plays one clip of the list; nothing for a missing source, an empty
    // list or an empty pick (no second pick).
    void PlaySlot(const ClipList& sounds, const engine::Vector2& pitch);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Handle<ac_FPParkourEventHandler> m_Player;
    engine::Handle<engine::AudioSource> m_Source;
    framework::HubGroup m_Group;
};

} // namespace game
