#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace framework {

// One hit: an amount and, when known, where it came from.
struct DamageInfo {
    float damage = 0.0f;
    engine::Handle<engine::Transform> source;
};

} // namespace framework
