/*
 * Builds the Bullet sphere and remembers the radius and scale used, so that ShapeNeedsRebuild can
 * tell when it is stale.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace engine {

bool SphereCollider::ShapeNeedsRebuild(const Vector3& worldScale) const {
    return radius != m_BuiltRadius || worldScale != m_BuiltForScale;
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& worldScale) {
    m_BuiltRadius = radius;
    m_BuiltForScale = worldScale;
    const float scale = Mathf::Max(worldScale.x, Mathf::Max(worldScale.y, worldScale.z));
    // Radius 0.5 at scale (1, 2, 3) gives 1.5; a zero size still gives 0.001.
    return std::make_unique<btSphereShape>(Mathf::Max(radius * scale, 1e-3f));
}

} // namespace engine
