/*
 * Passes vectors, rotations and rigid poses between engine and Bullet types component by
 * component, with no axis flip or unit scaling.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::physics_detail {

// Bullet keeps the same axes as the engine; only the types differ.
inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
// The pose carries no scale, so any scale has to be in the shape's own dimensions.
inline btTransform MakeTransform(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline btTransform MakeTranslation(const Vector3& position) {
    return btTransform(btQuaternion::getIdentity(), ToBt(position));
}

} // namespace engine::physics_detail
