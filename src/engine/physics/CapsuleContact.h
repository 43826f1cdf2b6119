#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class CharacterCapsule;
class Collider;
class GameObject;

// One collider touched during CharacterCapsule::Move, delivered to every
// component of the capsule's object after the move has finished.
struct CapsuleContact {
    Vector3 point;
    Vector3 normal;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    // Direction and length of the whole requested move.
    Vector3 moveDirection;
    float moveLength = 0;
    CharacterCapsule* capsule = nullptr;
};

} // namespace engine
