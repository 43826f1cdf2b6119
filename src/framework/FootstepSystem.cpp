#include "framework/FootstepSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace framework {

void FootstepSystem::Reflect(engine::reflect::TypeBuilder<FootstepSystem>& type) {
    type.Field("SurfaceTypes", &FootstepSystem::SurfaceTypes)
        .Field("Volume", &FootstepSystem::Volume);
}

void FootstepSystem::Awake() {
    if (GetComponent<engine::AudioSource>() == nullptr) {
        GetGameObject()->AddComponent<engine::AudioSource>();
    }
}

void FootstepSystem::PlaySound(int surfaceIndex) {
    if (surfaceIndex < 0 || static_cast<size_t>(surfaceIndex) >= SurfaceTypes.size()) {
        return;
    }
    const std::string& sound = SurfaceTypes[static_cast<size_t>(surfaceIndex)].Sound;
    if (auto* source = GetComponent<engine::AudioSource>(); source != nullptr && !sound.empty()) {
        source->PlayOneShot(sound, Volume);
    }
}

int FootstepSystem::SurfaceOfTexture(const std::string& texture) const {
    for (size_t i = 0; i < SurfaceTypes.size(); ++i) {
        for (const std::string& t : SurfaceTypes[i].Textures) {
            if (t == texture) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

} // namespace framework
