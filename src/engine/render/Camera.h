#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

// A view into the scene from its object's pose, looking along the object's
// forward (+z). The enabled camera with the highest depth draws the frame.
class Camera final : public Component {
    PARKOUR_COMPONENT(Camera, Component)

public:
    enum class ClearFlags : int { Skybox = 0, SolidColor = 1 };

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;

    static void Reflect(reflect::TypeBuilder<Camera>& type);

    // The camera that draws: enabled, on an active object, highest depth
    // (the first enabled wins a tie). Null when there is none.
    static Camera* Main();

private:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
