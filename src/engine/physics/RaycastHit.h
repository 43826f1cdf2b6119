#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

// What a ray or sphere cast found. A miss leaves the empty record: zero
// point, zero normal, zero distance, no collider, no object.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
};

} // namespace engine
