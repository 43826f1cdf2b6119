#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of the given size (local units) around center.
class BoxCollider final : public Collider {
    PARKOUR_COMPONENT(BoxCollider, Collider)

public:
    Vector3 size{1, 1, 1};

    static void Reflect(reflect::TypeBuilder<BoxCollider>& type) {
        type.Field("size", &BoxCollider::size);
    }

private:
    bool ShapeNeedsRebuild(const Vector3& worldScale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& worldScale) override;

    Vector3 m_BuiltSize{-1, -1, -1};
    Vector3 m_BuiltForScale;
};

} // namespace engine
