#pragma once

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace engine::physics_detail {

// An upright capsule that can change size in place, so crouching does not
// allocate a new shape.
class ResizableCapsuleShape final : public btCapsuleShape {
public:
    ResizableCapsuleShape(btScalar radius, btScalar cylinderHeight)
        : btCapsuleShape(radius, cylinderHeight) {}

    void SetSize(btScalar radius, btScalar cylinderHeight) {
        m_implicitShapeDimensions.setValue(radius, btScalar(0.5) * cylinderHeight, radius);
        m_collisionMargin = radius;
    }
};

} // namespace engine::physics_detail
