/*
 * Adds four component types to the shared type registry; a repeated call changes nothing, because
 * RegisterComponent returns the entry already there.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterRenderTypes() {
    RegisterComponent<MeshRenderer>();
    RegisterComponent<Camera>();
    RegisterComponent<DirectionalLight>();
    RegisterComponent<RenderSettings>();
}

} // namespace engine
