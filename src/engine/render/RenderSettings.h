#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// How sky, fog and ambient light look; the defaults are a clear day.
struct EnvironmentLook {
    Color skyColor{0.33f, 0.55f, 0.86f, 1.0f};     // straight up
    Color horizonColor{0.78f, 0.86f, 0.94f, 1.0f}; // at eye level
    Color groundColor{0.42f, 0.42f, 0.45f, 1.0f};  // below the horizon
    Color ambientColor{0.45f, 0.5f, 0.58f, 1.0f};  // light from the sky
    bool fog = true;
    Color fogColor{0.78f, 0.86f, 0.94f, 1.0f};
    float fogStartDistance = 40.0f;
    float fogEndDistance = 300.0f;
    // 0..1: how much corners and the feet of walls darken.
    float ambientOcclusion = 0.5f;
};

// A scene's sky, fog and ambient light. The last enabled one applies; a
// scene without one gets EnvironmentLook's defaults.
class RenderSettings final : public Component {
    PARKOUR_COMPONENT(RenderSettings, Component)

public:
    EnvironmentLook look;

    static void Reflect(reflect::TypeBuilder<RenderSettings>& type);

    // The look of the current scene.
    static EnvironmentLook Current();

private:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
