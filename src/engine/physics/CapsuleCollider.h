#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around center: height is the full length including both caps,
// along the local axis direction (0 x, 1 y, 2 z).
class CapsuleCollider final : public Collider {
    PARKOUR_COMPONENT(CapsuleCollider, Collider)

public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void Reflect(reflect::TypeBuilder<CapsuleCollider>& type) {
        type.Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }

private:
    bool ShapeNeedsRebuild(const Vector3& worldScale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& worldScale) override;

    float m_BuiltRadius = -1;
    float m_BuiltHeight = -1;
    int m_BuiltDirection = -1;
    Vector3 m_BuiltForScale;
};

} // namespace engine
