/*
 * Registers the engine's scene types and then the demo's component types.
 */
#include "app/TypeRegistration.h"

#include "app/DemoComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace app {

void RegisterAllTypes() {
    engine::RegisterSceneTypes();
    RegisterDemoTypes();
}

} // namespace app
