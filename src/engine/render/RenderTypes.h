#pragma once

namespace engine {

// Registers the renderer-facing component types so content can name them.
void RegisterRenderTypes();

} // namespace engine
