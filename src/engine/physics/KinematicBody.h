#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Marks the colliders of its object and its children as moved by script
// (moving platforms, doors): trigger volumes report them, and a character
// capsule standing on one rides along with its translation and yaw.
class KinematicBody final : public Component {
    PARKOUR_COMPONENT(KinematicBody, Component)

public:
    // Units per second over the last world step.
    Vector3 GetVelocity() const { return m_Velocity; }

    // Called by the world at the end of each step.
    void RecordStep(float deltaTime);

private:
    void OnEnable() override;
    void OnDisable() override;

    Vector3 m_LastPosition;
    Vector3 m_Velocity;
    bool m_HasLast = false;
};

} // namespace engine
