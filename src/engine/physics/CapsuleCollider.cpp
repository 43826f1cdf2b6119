/*
 * Builds a Bullet capsule at world scale and remembers the inputs used, so that the next check
 * asks for a rebuild only when one of them differs.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace engine {

bool CapsuleCollider::ShapeNeedsRebuild(const Vector3& worldScale) const {
    return radius != m_BuiltRadius || height != m_BuiltHeight || direction != m_BuiltDirection ||
           worldScale != m_BuiltForScale;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& worldScale) {
    m_BuiltRadius = radius;
    m_BuiltHeight = height;
    m_BuiltForScale = worldScale;
    // Tested before m_BuiltDirection is updated, so rebuilds for size or scale alone don't repeat
    // the message.
    if (m_BuiltDirection != direction && (direction < 0 || direction > 2)) {
        Debug::LogFormat("{}: capsule direction {} is not 0, 1 or 2; using 1 (y)",
                         GetGameObject()->GetPath(), direction);
    }
    m_BuiltDirection = direction;
    const int axis = direction >= 0 && direction <= 2 ? direction : 1;
    const float axisScale = worldScale[axis];
    // A capsule's cross-section stays round, so the larger of the two side scales wins.
    const float sideScale = Mathf::Max(worldScale[(axis + 1) % 3], worldScale[(axis + 2) % 3]);
    const float r = Mathf::Max(radius * sideScale, 1e-3f);
    // Bullet's length excludes the caps: height 2 and radius 0.5 at scale 1 give 1; a height below
    // the diameter gives 0, a sphere.
    const float cylinder = Mathf::Max(height * axisScale - 2.0f * r, 0.0f);
    switch (axis) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

} // namespace engine
