/*
 * Plays a sound for each parkour move reported by the player's event hub. Awake loads the clips
 * and finds the audio source and the hub, OnEnable ties each hub activity to a clip list and a
 * pitch range, and OnDisable unties them. When an activity fires, PlaySlot picks a clip, PickPitch
 * sets its pitch, and the single source on this object plays it. The lists are public and are read
 * at that moment, so other components can change their entries during play.
 */
#include "game/player/ac_PlayerActivitySound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

void ac_PlayerActivitySound::Reflect(engine::reflect::TypeBuilder<ac_PlayerActivitySound>& type) {
    using T = ac_PlayerActivitySound;
    type.Field("DashStartPitch", &T::DashStartPitch)
        .Field("DashStartSounds", &T::DashStartSounds)
        .Field("DashStopPitch", &T::DashStopPitch)
        .Field("DashStopSounds", &T::DashStopSounds)
        .Field("GroundSlideStartPitch", &T::GroundSlideStartPitch)
        .Field("GroundSlideStartSounds", &T::GroundSlideStartSounds)
        .Field("GroundSlideStopPitch", &T::GroundSlideStopPitch)
        .Field("GroundSlideStopSounds", &T::GroundSlideStopSounds)
        .Field("LedgeGrabStartPitch", &T::LedgeGrabStartPitch)
        .Field("LedgeGrabStartSounds", &T::LedgeGrabStartSounds)
        .Field("LedgeGrabUpPitch", &T::LedgeGrabUpPitch)
        .Field("LedgeGrabUpSounds", &T::LedgeGrabUpSounds)
        .Field("LedgeGrabStopPitch", &T::LedgeGrabStopPitch)
        .Field("LedgeGrabStopSounds", &T::LedgeGrabStopSounds)
        .Field("WallHangStartPitch", &T::WallHangStartPitch)
        .Field("WallHangStartSounds", &T::WallHangStartSounds)
        .Field("WallHangStopPitch", &T::WallHangStopPitch)
        .Field("WallHangStopSounds", &T::WallHangStopSounds)
        .Field("WallRunStartPitch", &T::WallRunStartPitch)
        .Field("WallRunStartSounds", &T::WallRunStartSounds)
        .Field("WallRunStopPitch", &T::WallRunStopPitch)
        .Field("WallRunStopSounds", &T::WallRunStopSounds)
        .Field("JumpPitch", &T::JumpPitch)
        .Field("JumpSounds", &T::JumpSounds)
        .Field("DoubleJumpPitch", &T::DoubleJumpPitch)
        .Field("DoubleJumpSounds", &T::DoubleJumpSounds)
        .Field("WallJumpPitch", &T::WallJumpPitch)
        .Field("WallJumpSounds", &T::WallJumpSounds);
}

// The clips found here are those named in the lists at this time. A component that swaps in other
// names later has to load them itself, as SoldierChangeAudio does.
void ac_PlayerActivitySound::Awake() {
    // Load every clip now: the first dash of a run must not read a file.
    for (const ClipList* list :
         {&DashStartSounds, &DashStopSounds, &GroundSlideStartSounds, &GroundSlideStopSounds,
          &LedgeGrabStartSounds, &LedgeGrabUpSounds, &LedgeGrabStopSounds, &WallHangStartSounds,
          &WallHangStopSounds, &WallRunStartSounds, &WallRunStopSounds, &JumpSounds,
          &DoubleJumpSounds, &WallJumpSounds}) {
        for (const std::string& clip : *list) {
            // An empty name is a deliberately silent entry, so there is no clip to look up.
            if (!clip.empty()) {
                engine::AudioClip::Find(clip);
            }
        }
    }
    m_Source = GetComponent<engine::AudioSource>();
    engine::GameObject* root = GetTransform()->GetRoot()->GetGameObject();
    // The hub is searched from the hierarchy's root because, unlike the audio source, it need not
    // be on this object.
    m_Player = root->GetComponentInChildren<ac_FPParkourEventHandler>(true);
}

void ac_PlayerActivitySound::OnEnable() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    // With no hub there is nothing to listen to, and the component stays silent until it is
    // enabled again with one present.
    if (hub == nullptr) {
        return;
    }
    // The lambdas read the lists when they fire, so a skin that swaps
    // entries later is heard at once.
    auto slot = [this](const ClipList& sounds, const engine::Vector2& pitch) {
        // Capturing the reference parameters by reference binds to the member list and range
        // themselves, not to the parameters of slot, which end when it returns. The handlers
        // therefore depend on this component staying alive while they are registered.
        return [this, &sounds, &pitch] { PlaySlot(sounds, pitch); };
    };
    m_Group = hub->Register();
    // The pull-up over a ledge is a message, a single event with no stop. The three jumps are
    // bound by their start alone, so their end makes no sound.
    m_Group.OnStart(hub->Dash, slot(DashStartSounds, DashStartPitch))
        .OnStop(hub->Dash, slot(DashStopSounds, DashStopPitch))
        .OnStart(hub->GroundSlide, slot(GroundSlideStartSounds, GroundSlideStartPitch))
        .OnStop(hub->GroundSlide, slot(GroundSlideStopSounds, GroundSlideStopPitch))
        .OnStart(hub->LedgeGrab, slot(LedgeGrabStartSounds, LedgeGrabStartPitch))
        .OnMessage(hub->ClimbingLedge, slot(LedgeGrabUpSounds, LedgeGrabUpPitch))
        .OnStop(hub->LedgeGrab, slot(LedgeGrabStopSounds, LedgeGrabStopPitch))
        .OnStart(hub->WallHang, slot(WallHangStartSounds, WallHangStartPitch))
        .OnStop(hub->WallHang, slot(WallHangStopSounds, WallHangStopPitch))
        .OnStart(hub->WallRun, slot(WallRunStartSounds, WallRunStartPitch))
        .OnStop(hub->WallRun, slot(WallRunStopSounds, WallRunStopPitch))
        .OnStart(hub->Jump, slot(JumpSounds, JumpPitch))
        .OnStart(hub->DoubleJump, slot(DoubleJumpSounds, DoubleJumpPitch))
        .OnStart(hub->WallJump, slot(WallJumpSounds, WallJumpPitch));
}

void ac_PlayerActivitySound::OnDisable() {
    // Drops the handlers together with their captured pointers to this object; OnEnable registers
    // a new set.
    m_Group.Clear();
}

float ac_PlayerActivitySound::PickPitch(const engine::Vector2& range) {
    const float timeScale = engine::Time::GetTimeScale();
    // The exact comparison is meant for ranges typed in as (1, 1), which ask for no variation and
    // skip the random draw.
    if (range.x == 1.0f && range.y == 1.0f) {
        return timeScale;
    }
    // Sounds follow slow motion: a draw of 1.2 from the range (1, 1.5) at time scale 0.5 plays at
    // pitch 0.6.
    return engine::Random::Range(range.x, range.y) * timeScale;
}

void ac_PlayerActivitySound::PlaySlot(const ClipList& sounds, const engine::Vector2& pitch) {
    engine::AudioSource* source = m_Source.Get();
    if (source == nullptr || sounds.empty()) {
        return;
    }
    // The index is valid because the list is known not to be empty here and the upper bound is
    // exclusive: three clips give 0, 1 or 2. The casts select the integer form of Range and turn
    // its result back into an index.
    const auto pick =
        static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sounds.size())));
    const std::string& clip = sounds[pick];
    if (clip.empty()) {
        return;
    }
    // The pitch belongs to the source, which all slots share, so it has to be set before each clip
    // rather than once per slot.
    source->pitch = PickPitch(pitch);
    source->PlayOneShot(clip);
}

} // namespace game
