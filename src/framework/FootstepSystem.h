#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace framework {

class CharacterMotor;
class FirstPersonCamera;

// A kind of ground (concrete, metal...): the textures that show it and the
// sound a step on it makes.
struct SurfaceType {
    std::string SurfaceName;
    std::vector<std::string> Textures;
    std::string Sound; // audio clip name
};

// The player's footstep sounds by surface type. Plays through the
// AudioSource on its object (added when missing).
class FootstepSystem : public engine::Component {
    PARKOUR_COMPONENT(FootstepSystem, engine::Component)

public:
    std::vector<SurfaceType> SurfaceTypes;
    float Volume = 1.0f;
    // Play a step on each view-bob step while the motor is on the ground,
    // with the surface found under the player (the first type by default).
    bool StepsOnGround = true;

    static void Reflect(engine::reflect::TypeBuilder<FootstepSystem>& type);

    // Plays the sound of the surface type at index; out of range does nothing.
    void PlaySound(int surfaceIndex);
    // Index of the first surface type listing the texture, or -1.
    int SurfaceOfTexture(const std::string& texture) const;

    // The surface type under a point: the texture of the renderer the
    // downward ray hits, else 0 (the first type); -1 when nothing is below.
    int SurfaceBelow(const engine::Vector3& position) const;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void StepOnGround();

    engine::ScopedConnection m_BobStep;
    engine::Handle<FirstPersonCamera> m_Camera;
    engine::Handle<CharacterMotor> m_Motor;
};

} // namespace framework

namespace engine::reflect {
template <> struct FieldCodec<framework::SurfaceType> {
    static bool Read(const Json& j, framework::SurfaceType& out, LoadContext& ctx) {
        if (!j.is_object()) {
            return false;
        }
        framework::SurfaceType s;
        s.SurfaceName = j.value("SurfaceName", std::string());
        s.Sound = j.value("Sound", std::string());
        if (j.contains("Textures") &&
            !FieldCodec<std::vector<std::string>>::Read(j["Textures"], s.Textures, ctx)) {
            return false;
        }
        out = std::move(s);
        return true;
    }
    static Json Write(const framework::SurfaceType& s, SaveContext&) {
        return Json{{"SurfaceName", s.SurfaceName}, {"Textures", s.Textures}, {"Sound", s.Sound}};
    }
};
} // namespace engine::reflect
