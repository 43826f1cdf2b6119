#pragma once

namespace app {

// Lit, fogged instanced shapes. Instance attributes: the model matrix in
// locations 3..6 and the colour in 7.
extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceFragmentShader;
// The sky: one full-screen triangle at the far plane.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

} // namespace app
