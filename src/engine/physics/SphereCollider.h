#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around center; scaled by the largest axis of the world scale.
class SphereCollider final : public Collider {
    PARKOUR_COMPONENT(SphereCollider, Collider)

public:
    float radius = 0.5f;

    static void Reflect(reflect::TypeBuilder<SphereCollider>& type) {
        type.Field("radius", &SphereCollider::radius);
    }

private:
    bool ShapeNeedsRebuild(const Vector3& worldScale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& worldScale) override;

    float m_BuiltRadius = -1;
    Vector3 m_BuiltForScale;
};

} // namespace engine
