/*
 * Plays a footstep that fits the ground each time the camera's bob signals a step and the motor is
 * grounded. OnEnable finds the motor and camera and connects the signal; each step then casts a
 * ray down, matches the hit renderer's texture against SurfaceTypes and hands the index to
 * PlaySound. An index of -1 stands for no ground and passes through PlaySound without a sound.
 */
#include "framework/FootstepSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"

namespace framework {

void FootstepSystem::Reflect(engine::reflect::TypeBuilder<FootstepSystem>& type) {
    type.Field("SurfaceTypes", &FootstepSystem::SurfaceTypes)
        .Field("Volume", &FootstepSystem::Volume)
        .Field("StepsOnGround", &FootstepSystem::StepsOnGround);
}

void FootstepSystem::Awake() {
    if (GetComponent<engine::AudioSource>() == nullptr) {
        GetGameObject()->AddComponent<engine::AudioSource>();
    }
}

void FootstepSystem::PlaySound(int surfaceIndex) {
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    if (surfaceIndex < 0 || static_cast<size_t>(surfaceIndex) >= SurfaceTypes.size()) {
        return;
    }
    const std::string& sound = SurfaceTypes[static_cast<size_t>(surfaceIndex)].Sound;
    if (auto* source = GetComponent<engine::AudioSource>(); source != nullptr && !sound.empty()) {
        source->PlayOneShot(sound, Volume);
    }
}

void FootstepSystem::OnEnable() {
    m_Motor = GetComponentInParent<CharacterMotor>();
    engine::Transform* root = GetTransform()->GetRoot();
    // Searched from the root down, because the camera need not be above or below this object.
    m_Camera = root->GetGameObject()->GetComponentInChildren<FirstPersonCamera>(true);
    if (FirstPersonCamera* camera = m_Camera.Get()) {
        m_BobStep = camera->BobStepCallback.Connect([this] { StepOnGround(); });
    }
}

void FootstepSystem::OnDisable() {
    m_BobStep.Disconnect();
}

void FootstepSystem::StepOnGround() {
    const CharacterMotor* motor = m_Motor.Get();
    if (!StepsOnGround || motor == nullptr || !motor->Grounded()) {
        return;
    }
    PlaySound(SurfaceBelow(GetTransform()->GetPosition()));
}

int FootstepSystem::SurfaceBelow(const engine::Vector3& position) const {
    // From a little above the feet, so the ground under them is hit.
    constexpr float kLift = 0.3f;
    // Measured from the lifted start, so ground counts down to 0.8 - 0.3 = 0.5 below the position.
    constexpr float kReach = 0.8f;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(position + engine::Vector3{0, kLift, 0}, engine::Vector3::Down(),
                                  hit, kReach, engine::Physics::kDefaultRaycastLayers)) {
        return -1;
    }
    const auto* renderer =
        hit.gameObject != nullptr ? hit.gameObject->GetComponent<engine::MeshRenderer>() : nullptr;
    const int surface = renderer != nullptr ? SurfaceOfTexture(renderer->material.mainTexture) : -1;
    // Ground was hit, so a missing renderer or an unlisted texture falls back to type 0; if
    // SurfaceTypes is empty, PlaySound rejects that index.
    return surface >= 0 ? surface : 0;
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
