#pragma once

namespace app {

// True when the current GL context is OpenGL ES (a phone, or --gles on a
// desktop); read once from the first context made current.
bool IsGlesContext();

// The driver's version string ("OpenGL ES 3.2 Mesa ..."), or "".
const char* GlVersion();

// The first lines of every shader for the current context: the version,
// and for ES the default precisions.
const char* ShaderHeader();

} // namespace app
