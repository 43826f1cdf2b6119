/*
 * Registers Transform, the one component type added here, with the component registry.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

void RegisterSceneTypes() {
    RegisterComponent<Transform>();
}

} // namespace engine
