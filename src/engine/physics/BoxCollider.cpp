#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletMath.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace engine {

bool BoxCollider::ShapeNeedsRebuild(const Vector3& worldScale) const {
    return size != m_BuiltSize || worldScale != m_BuiltForScale;
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& worldScale) {
    m_BuiltSize = size;
    m_BuiltForScale = worldScale;
    // Bullet needs a little thickness; a zero-size side becomes a thin slab.
    const Vector3 half =
        Vector3::Max(Vector3::Scale(size, worldScale) * 0.5f, {1e-3f, 1e-3f, 1e-3f});
    return std::make_unique<btBoxShape>(physics_detail::ToBt(half));
}

} // namespace engine
