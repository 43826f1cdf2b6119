/*
 * Fires once when a collider enters the trigger volume: creates the optional template at this
 * object's position, plays the sound, then sets a flag that makes later entries return at once.
 */
#include "game/level/ac_TriggerAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"

namespace game {

void ac_TriggerAudio::Reflect(engine::reflect::TypeBuilder<ac_TriggerAudio>& type) {
    type.Field("m_Audio", &ac_TriggerAudio::m_Audio)
        .Field("cake", &ac_TriggerAudio::cake)
        .Field("triggered", &ac_TriggerAudio::triggered);
}

void ac_TriggerAudio::OnTriggerEnter(engine::Collider&) {
    if (triggered) {
        return;
    }
    if (!cake.empty()) {
        engine::SceneLoader::InstantiateTemplate(cake, GetTransform()->GetPosition(),
                                                 engine::Quaternion::Identity());
    }
    if (engine::AudioSource* audio = m_Audio.Get()) {
        audio->Play();
    }
    // Set even when m_Audio has no source, so a volume that only creates its template still does
    // so once.
    triggered = true;
}

} // namespace game
