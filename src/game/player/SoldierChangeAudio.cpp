/*
 * Overwrites clip names in the player's activity sound lists once, at Start, and then destroys its
 * own component. The lists belong to ac_PlayerActivitySound, which reads them whenever a move
 * plays, so no further link between the two is needed.
 */
#include "game/player/SoldierChangeAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "game/player/ac_PlayerActivitySound.h"

namespace game {

namespace {
// Entries are replaced, never added: a list too short keeps its length.
void Replace(std::vector<std::string>& list, size_t index, const std::string& clip) {
    // With a single entry in JumpSounds, index 0 takes jump and the write of jump2 to index 1 is
    // dropped. An empty clip name is still written, and PlaySlot then stays silent when it picks
    // that entry.
    if (index < list.size()) {
        list[index] = clip;
    }
}
} // namespace

void SoldierChangeAudio::Reflect(engine::reflect::TypeBuilder<SoldierChangeAudio>& type) {
    type.Field("jump", &SoldierChangeAudio::jump)
        .Field("jump2", &SoldierChangeAudio::jump2)
        .Field("dash", &SoldierChangeAudio::dash)
        .Field("dash2", &SoldierChangeAudio::dash2)
        .Field("groundSlide", &SoldierChangeAudio::groundSlide)
        .Field("ledgeGrab", &SoldierChangeAudio::ledgeGrab)
        .Field("main", &SoldierChangeAudio::main);
}

void SoldierChangeAudio::Start() {
    if (main.Get() == nullptr) {
        main = GetTransform()
                   ->GetRoot()
                   ->GetGameObject()
                   ->GetComponentInChildren<ac_PlayerActivitySound>(true);
    }
    for (const std::string* clip : {&jump, &jump2, &dash, &dash2, &groundSlide, &ledgeGrab}) {
        if (!clip->empty()) {
            engine::AudioClip::Find(*clip); // loaded now, not at the first jump
        }
    }
    if (ac_PlayerActivitySound* sounds = main.Get()) {
        Replace(sounds->JumpSounds, 0, jump);
        Replace(sounds->JumpSounds, 1, jump2);
        Replace(sounds->DashStartSounds, 0, dash);
        Replace(sounds->DashStartSounds, 1, dash2);
        Replace(sounds->GroundSlideStopSounds, 0, groundSlide);
        Replace(sounds->LedgeGrabStopSounds, 0, ledgeGrab);
        // Wall runs have no clips of their own here, so they start with the two jump clips.
        Replace(sounds->WallRunStartSounds, 0, jump);
        Replace(sounds->WallRunStartSounds, 1, jump2);
    }
    engine::Object::Destroy(this);
}

} // namespace game
