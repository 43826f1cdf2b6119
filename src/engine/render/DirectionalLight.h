#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// The sun: light travelling along its object's forward. The last enabled
// one lights the scene; without one a default sun from above is used.
class DirectionalLight final : public Component {
    PARKOUR_COMPONENT(DirectionalLight, Component)

public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;

    static void Reflect(reflect::TypeBuilder<DirectionalLight>& type);

    static DirectionalLight* Current();
    // Direction the light travels, unit length.
    Vector3 GetDirection() const;

private:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
